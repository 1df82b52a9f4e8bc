// The descriptor parser: what it takes from a descriptor, and how it sorts
// text that is no descriptor, a damaged one, and one it will not open.
#include <gtest/gtest.h>

#include <optional>

#include "vixdisk/descriptor.h"

namespace orvicel::vixdisk {
namespace {

TEST(Descriptor, ReadsExtentsAndDiskDatabase) {
  // CRLF line ends, tabs, a quoted name with blanks, lower-case keywords, a
  // VMFS extent (flat), comments and keys that mean nothing to a reader.
  const ParsedDescriptor parsed = parseDescriptor(
      "# Disk DescriptorFile\r\n"
      "version=1\r\n"
      "encoding=\"UTF-8\"\r\n"
      "CID=12345678\r\n"
      "parentCID=ffffffff\r\n"
      "createType=\"twoGbMaxExtentFlat\"\r\n"
      "\r\n"
      "# Extent description\r\n"
      "RW 4192256 FLAT \"my disk-f001.vmdk\" 0\r\n"
      "  RDONLY\t2048   VMFS \"my disk-f002.vmdk\" 17\r\n"
      "noaccess 10 SPARSE \"s.vmdk\"\r\n"
      "RW 100 ZERO\r\n"
      "\r\n"
      "#DDB\r\n"
      "ddb.virtualHWVersion = \"4\"\r\n"
      "ddb.geometry.cylinders = \"16383\"\r\n"
      "ddb.geometry.heads = \"16\"\r\n"
      "ddb.geometry.sectors = \"63\"\r\n"
      "ddb.geometry.biosHeads = \"255\"\r\n"
      "ddb.adapterType = \"lsilogic\"\r\n");
  // ASSERT stops the test here on a failed parse, since every check below reads the descriptor.
  ASSERT_TRUE(parsed.status.ok()) << parsed.status.detail;
  const Descriptor& d = parsed.descriptor;
  EXPECT_EQ(d.createType, "twoGbMaxExtentFlat");
  EXPECT_EQ(d.encoding, "UTF-8");
  EXPECT_EQ(d.contentId, 0x12345678u);
  // parentCID=ffffffff reads as no parent id at all rather than as the value 0xffffffff; with no
  // parentFileNameHint either, hasParent is false.
  EXPECT_FALSE(d.parentContentId.has_value());
  EXPECT_FALSE(d.hasParent());
  // The four extent lines are FLAT, VMFS, SPARSE and ZERO, and the ZERO line carries no file name.
  ASSERT_EQ(d.extents.size(), 4u);
  EXPECT_EQ(d.extents[0].fileName, "my disk-f001.vmdk");
  EXPECT_EQ(d.extents[0].sectors, 4192256u);
  EXPECT_EQ(d.extents[1].access, ExtentAccess::readOnly);
  // A VMFS extent is read as a flat one, and its trailing 17 is taken as the offset within its
  // file.
  EXPECT_EQ(d.extents[1].kind, ExtentKind::flat);
  EXPECT_EQ(d.extents[1].offset, 17u);
  // The lower-case "noaccess" still maps to noAccess, and the SPARSE line parses without an
  // offset.
  EXPECT_EQ(d.extents[2].access, ExtentAccess::noAccess);
  EXPECT_EQ(d.extents[2].kind, ExtentKind::sparse);
  EXPECT_EQ(d.extents[3].kind, ExtentKind::zero);
  // The total sums all four extents, the zero extent included: 4192256 + 2048 + 10 + 100 = 4194414
  // sectors.
  EXPECT_EQ(d.totalSectors, 4192256u + 2048 + 10 + 100);
  // The geometry values arrive as quoted strings in the disk database and come out as numbers.
  EXPECT_EQ(d.cylinders, 16383u);
  EXPECT_EQ(d.heads, 16u);
  EXPECT_EQ(d.sectors, 63u);
  EXPECT_EQ(d.biosHeads, 255u);
  // No biosCylinders key is present, so that field stays empty rather than zero.
  EXPECT_FALSE(d.biosCylinders.has_value());
  // The adapter type keeps its text without the quotes.
  EXPECT_EQ(d.adapterType, "lsilogic");
}

// Bytes after the first NUL are ignored, so the trailing control byte cannot make the text fail as
// BinaryBytes does below.
TEST(Descriptor, EmbeddedTextEndsAtTheFirstNul) {
  const std::string text = std::string("createType=\"monolithicSparse\"\nRW 8 SPARSE \"a.vmdk\"\n") + '\0' + "garbage\x01";
  const ParsedDescriptor parsed = parseDescriptor(text);
  ASSERT_TRUE(parsed.status.ok()) << parsed.status.detail;
  // Eight sectors, from the single SPARSE line before the NUL.
  EXPECT_EQ(parsed.descriptor.totalSectors, 8u);
}

// A delta disk names its parent by file name and by the content id it was
// made over. Writers differ in padding the ids to eight digits and in case.
TEST(Descriptor, ReadsADeltaDisksLinkToItsParent) {
  // Each case gives the lines placed between createType and one extent, and the content ids and
  // hint the parser must report for them.
  struct Case {
    const char* name;
    std::string lines;
    std::optional<std::uint32_t> contentId;
    std::optional<std::uint32_t> parentContentId;
    std::string hint;
  };
  for (const Case& c : {
           // "F9C0732" has seven hex digits and reads as 0x0f9c0732. A non-hex CID leaves
           // contentId empty without failing the parse, while a bad parentCID fails it (see
           // ParentCidNotHex below).
           Case{"both", "CID=4f52564e\nparentCID=4f52564c\nparentFileNameHint=\"base dir/base.vmdk\"\n", 0x4f52564e,
                0x4f52564c, "base dir/base.vmdk"},
           Case{"unpadded, upper case", "CID=F9C0732\nparentCID=ABC\n", 0x0f9c0732, 0xabc, ""},
           Case{"hint only", "parentCID=ffffffff\nparentFileNameHint=\"C:\\VMs\\base.vmdk\"\n", std::nullopt,
                std::nullopt, "C:\\VMs\\base.vmdk"},
           Case{"malformed CID", "CID=4f52564g\nparentCID=FFFFFFFF\n", std::nullopt, std::nullopt, ""},
       }) {
    SCOPED_TRACE(c.name);
    // Wrapping each case in a minimal valid descriptor means the parse itself must always succeed.
    const ParsedDescriptor parsed = parseDescriptor("createType=\"monolithicSparse\"\n" + c.lines + "RW 8 SPARSE \"a\"\n");
    ASSERT_TRUE(parsed.status.ok()) << parsed.status.detail;
    EXPECT_EQ(parsed.descriptor.contentId, c.contentId);
    EXPECT_EQ(parsed.descriptor.parentContentId, c.parentContentId);
    EXPECT_EQ(parsed.descriptor.parentFileNameHint, c.hint);
    // hasParent holds when there is either a parent id or a hint, so the hint-only case has a
    // parent with no id.
    EXPECT_EQ(parsed.descriptor.hasParent(), c.parentContentId.has_value() || !c.hint.empty());
  }
}

// One text the parser must refuse, and the error class it must give.
struct Rejected {
  const char* name;
  std::string text;
  VixDiskError expected;
};

// gtest prints a parameter through PrintTo; printing only the name keeps texts such as the
// 5000-character line out of failure output.
void PrintTo(const Rejected& r, std::ostream* out) { *out << r.name; }

// head supplies createType, so a case built on it can fail only on its own later lines.
const std::string head = "createType=\"monolithicFlat\"\n";

class RejectedDescriptor : public ::testing::TestWithParam<Rejected> {};

// The last argument names each instance after its case, e.g.
// Descriptor/RejectedDescriptor.WithTheRightError/SizeZero. In SizesAddUpBeyondAnyDisk,
// 1099511627776 is 2^40 sectors, and the case relies on the sum, 2^40 + 1, being more than a disk
// may hold.
INSTANTIATE_TEST_SUITE_P(
    Descriptor, RejectedDescriptor,
    ::testing::Values(
        // Not a descriptor at all: the image classification relies on these.
        Rejected{"Empty", "", vixDiskErrorNotVmdk},
        Rejected{"PlainText", "Backup notes\nsee the other file\n", vixDiskErrorNotVmdk},
        Rejected{"BinaryBytes", head + "RW 8 FLAT \"a\" 0\n\x01\x02\x03", vixDiskErrorNotVmdk},
        Rejected{"NoExtent", head + "version=1\n", vixDiskErrorNotVmdk},
        Rejected{"NoCreateType", "RW 8 FLAT \"a\" 0\n", vixDiskErrorNotVmdk},
        Rejected{"KeyWithBlanks", head + "some key = 1\nRW 8 FLAT \"a\" 0\n", vixDiskErrorNotVmdk},
        Rejected{"LineTooLong", head + "RW 8 FLAT \"a\" 0\n#" + std::string(5000, 'x') + "\n", vixDiskErrorNotVmdk},
        // Damaged.
        Rejected{"SizeNotANumber", head + "RW 8x FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"SizeZero", head + "RW 0 FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"SizeOverflows", head + "RW 99999999999999999999999 FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"SizesAddUpBeyondAnyDisk",
                 head + "RW 1099511627776 FLAT \"a\" 0\nRW 1 FLAT \"b\" 0\n", vixDiskErrorCorrupt},
        Rejected{"QuoteLeftOpen", head + "RW 8 FLAT \"a 0\n", vixDiskErrorCorrupt},
        Rejected{"UnknownExtentType", head + "RW 8 FOO \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"ExtentWithoutName", head + "RW 8 FLAT\n", vixDiskErrorCorrupt},
        Rejected{"EmptyName", head + "RW 8 FLAT \"\" 0\n", vixDiskErrorCorrupt},
        Rejected{"OffsetNotANumber", head + "RW 8 FLAT \"a\" -1\n", vixDiskErrorCorrupt},
        Rejected{"VersionNotANumber", head + "version=one\nRW 8 FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"ParentCidNotHex", head + "parentCID=0badf00g\nRW 8 FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"ParentCidTooLong", head + "parentCID=123456789\nRW 8 FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        Rejected{"ParentCidEmpty", head + "parentCID=\nRW 8 FLAT \"a\" 0\n", vixDiskErrorCorrupt},
        // Valid, but not opened here.
        Rejected{"EsxDeltaType", "createType=\"vmfsSparse\"\nRW 8 VMFSSPARSE \"a\"\n", vixDiskErrorNotSupported},
        Rejected{"PhysicalDevice", "createType=\"fullDevice\"\nRW 8 FLAT \"a\" 0\n", vixDiskErrorNotSupported},
        Rejected{"RawDeviceMapping", head + "RW 8 VMFSRDM \"a\"\n", vixDiskErrorNotSupported},
        Rejected{"FutureVersion", head + "version=4\nRW 8 FLAT \"a\" 0\n", vixDiskErrorNotSupported}),
    [](const auto& param) { return std::string(param.param.name); });

// Besides the right error code, every refusal must leave no extents behind, the same rule the
// descriptor fuzzer aborts on.
TEST_P(RejectedDescriptor, WithTheRightError) {
  const ParsedDescriptor parsed = parseDescriptor(GetParam().text);
  EXPECT_EQ(parsed.status.code(), GetParam().expected) << parsed.status.detail;
  EXPECT_TRUE(parsed.descriptor.extents.empty());
}

}  // namespace
}  // namespace orvicel::vixdisk
