/*
 * Tests the version-resource reader in two ways. readProgramVersionInfo is given whole program
 * files through a reader callback that can hide the file's tail. parseVersionInfo is given
 * VS_VERSIONINFO blocks built here byte by byte. The builders nest a root node, a StringFileInfo
 * node, one string table and its string nodes, so a case can change a single length or drop a
 * terminator and check what the parser still finds.
 */
#include "app/properties_windows/version_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Reads the whole fixture; a file that cannot be opened gives an empty vector, which the callers
// assert against.
std::vector<std::byte> programFileBytes(std::string_view relative) {
  std::ifstream in(test::sourcePath(relative), std::ios::binary);
  const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

// A reader over `bytes` that sees only their first `visible` bytes, as a
// file cut short on the disk or a read that fails there.
FileBytesReader readerOver(const std::vector<std::byte>& bytes, std::size_t visible) {
  // `bytes` is captured by reference, so the vector must outlive the reader. A read crossing
  // `visible` is short, and one starting at or past it returns 0: with visible 100, offset 90 and
  // a 32-byte buffer, 10 bytes come back.
  return [&bytes, visible](std::uint64_t offset, std::span<std::byte> into) -> std::size_t {
    if (offset >= visible) return 0;
    const std::size_t count = std::min<std::uint64_t>(into.size(), visible - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
    return count;
  };
}

// A version node as the resource compiler lays it out: header, key,
// padding, value, padding, children.
std::vector<std::byte> node(std::u16string_view key, std::uint16_t type, const std::vector<std::byte>& value,
                            std::uint16_t valueLength, const std::vector<std::vector<std::byte>>& children = {}) {
  // Bytes 0-1 are the total length, 2-3 the value length and 4 the type; byte 5 stays zero. They
  // are filled in last, once the size is known. The key follows as little-endian UTF-16 with a
  // two-byte terminator. Each resize pads to a 4-byte boundary: 6 + 30 + 2 = 38 bytes for
  // "VS_VERSION_INFO" becomes 40.
  std::vector<std::byte> bytes(6);
  for (const char16_t c : key) {
    bytes.push_back(static_cast<std::byte>(c & 0xFF));
    bytes.push_back(static_cast<std::byte>(c >> 8));
  }
  bytes.insert(bytes.end(), 2, std::byte{0});
  bytes.resize((bytes.size() + 3) & ~std::size_t{3});
  bytes.insert(bytes.end(), value.begin(), value.end());
  for (const std::vector<std::byte>& child : children) {
    bytes.resize((bytes.size() + 3) & ~std::size_t{3});
    bytes.insert(bytes.end(), child.begin(), child.end());
  }
  bytes[0] = static_cast<std::byte>(bytes.size() & 0xFF);
  bytes[1] = static_cast<std::byte>(bytes.size() >> 8);
  bytes[2] = static_cast<std::byte>(valueLength & 0xFF);
  bytes[3] = static_cast<std::byte>(valueLength >> 8);
  bytes[4] = static_cast<std::byte>(type);
  return bytes;
}

// Little-endian UTF-16 plus a two-byte terminator: "Writer" takes 14 bytes.
std::vector<std::byte> text(std::u16string_view value) {
  std::vector<std::byte> bytes;
  for (const char16_t c : value) {
    bytes.push_back(static_cast<std::byte>(c & 0xFF));
    bytes.push_back(static_cast<std::byte>(c >> 8));
  }
  bytes.insert(bytes.end(), 2, std::byte{0});
  return bytes;
}

std::vector<std::byte> stringNode(std::u16string_view key, std::u16string_view value) {
  // The value length counts characters with the terminator, so "Writer" gives 7. The "value length
  // in bytes" case gives 14 for the same text and expects the same result.
  return node(key, 1, text(value), static_cast<std::uint16_t>(value.size() + 1));
}

std::vector<std::byte> versionBlock(const std::vector<std::vector<std::byte>>& strings) {
  // The table and both outer nodes carry no value, only children.
  const std::vector<std::byte> table = node(u"040904b0", 1, {}, 0, strings);
  return node(u"VS_VERSION_INFO", 0, {}, 0, {node(u"StringFileInfo", 1, {}, 0, {table})});
}

TEST(ProgramVersionInfo, IsReadFromProgramsMadeByTheResourceCompiler) {
  struct Case {
    const char* file;
    std::uint32_t fileVersionMs;
    std::u16string description;
  };
  // The later string table's description replaces the earlier one's; a key
  // in other case counts; StringFileInfo after VarFileInfo is found.
  for (const Case& c : {Case{"tests/fixtures/programs/two-tables64.exe", 0x00040002, u"Beispiel Textverarbeitung"},
                        Case{"tests/fixtures/programs/one-table32.exe", 0x00010000, u"Tiny Tool"}}) {
    SCOPED_TRACE(c.file);
    const std::vector<std::byte> program = programFileBytes(c.file);
    ASSERT_FALSE(program.empty());
    // The whole file is visible here.
    const std::optional<VersionInfo> info = readProgramVersionInfo(readerOver(program, program.size()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fileVersionMs, c.fileVersionMs);
    EXPECT_EQ(info->description, c.description);
  }
}

// Every prefix length from 0 to the full size is tried. A prefix gives either no description or
// the whole one, never a cut text. `sawNothing` makes sure at least one prefix, such as the empty
// one, hides it.
TEST(ProgramVersionInfo, AProgramCutAnywhereGivesNothingOrItsOwnDescription) {
  const std::vector<std::byte> program = programFileBytes("tests/fixtures/programs/two-tables64.exe");
  bool sawNothing = false;
  for (std::size_t visible = 0; visible <= program.size(); ++visible) {
    const std::optional<VersionInfo> info = readProgramVersionInfo(readerOver(program, visible));
    if (!info || !info->description) {
      sawNothing = true;
      continue;
    }
    // A block is read whole or not at all.
    EXPECT_EQ(info->description, u"Beispiel Textverarbeitung") << visible;
  }
  EXPECT_TRUE(sawNothing);
}

TEST(ProgramVersionInfo, FilesThatAreNoProgramGiveNothing) {
  // Bytes of 0x41 throughout, so there is no "MZ" at the start.
  std::vector<std::byte> notPe(512, std::byte{0x41});
  EXPECT_FALSE(readProgramVersionInfo(readerOver(notPe, notPe.size())));
  // "MZ" whose header offset points past the file.
  notPe[0] = std::byte{'M'};
  notPe[1] = std::byte{'Z'};
  // Only bytes 0x3C and 0x3F are set. Bytes 0x3D and 0x3E stay 0x41, so the little-endian offset
  // reads 0x7F4141FF, far past the 512 bytes.
  notPe[0x3C] = std::byte{0xFF};
  notPe[0x3F] = std::byte{0x7F};
  EXPECT_FALSE(readProgramVersionInfo(readerOver(notPe, notPe.size())));
}

TEST(VersionInfoBlock, DescriptionsAreFoundWithinTheirBounds) {
  struct Case {
    const char* what;
    std::vector<std::byte> block;
    std::optional<std::u16string> description;
  };
  std::vector<std::byte> overlong = versionBlock({stringNode(u"FileDescription", u"Writer")});
  overlong[0] = std::byte{0xFF};  // the root claims more than the block holds
  overlong[1] = std::byte{0xFF};
  std::vector<std::byte> unterminated = versionBlock({stringNode(u"FileDescription", u"Writer")});
  unterminated.resize(unterminated.size() - 2);  // the text runs to the block's end
  std::vector<std::byte> tiny = versionBlock({stringNode(u"FileDescription", u"Writer")});
  tiny[0] = std::byte{4};  // shorter than a node's header
  tiny[1] = std::byte{0};
  // Within one table the first FileDescription wins. A root length past the block's end and a text
  // with no terminator are both read up to the block's end. A root of 4 bytes, shorter than the
  // 6-byte header, gives nothing.
  const std::vector<Case> cases{
      {"plain", versionBlock({stringNode(u"CompanyName", u"Co"), stringNode(u"FileDescription", u"Writer")}),
       u"Writer"},
      {"first string of a table wins", versionBlock({stringNode(u"FileDescription", u"One"),
                                                     stringNode(u"FileDescription", u"Two")}),
       u"One"},
      {"no description", versionBlock({stringNode(u"ProductName", u"Writer")}), std::nullopt},
      {"value length in bytes", versionBlock({node(u"FileDescription", 1, text(u"Writer"), 14)}), u"Writer"},
      {"root longer than the block", overlong, u"Writer"},
      {"text without terminator", unterminated, u"Writer"},
      {"root shorter than a header", tiny, std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the description is compared; fileVersionMs is covered by the next test.
    EXPECT_EQ(parseVersionInfo(c.block).description, c.description);
  }
}

TEST(VersionInfoBlock, FixedFileInformationNeedsItsSignature) {
  std::vector<std::byte> fixed(52);
  // The first word is the signature. fileVersionMs is taken from the third word, 0x00070003, not
  // from the second.
  const std::uint32_t words[] = {0xFEEF04BD, 0x00010000, 0x00070003};
  // i / 4 picks the word and i % 4 its byte, lowest byte first, so the 12 bytes are the three
  // words in little-endian order.
  for (std::size_t i = 0; i < 12; ++i) fixed[i] = static_cast<std::byte>(words[i / 4] >> (8 * (i % 4)));
  EXPECT_EQ(parseVersionInfo(node(u"VS_VERSION_INFO", 0, fixed, 52)).fileVersionMs, 0x00070003u);
  // Zeroing one byte of the signature makes the fixed information ignored, leaving fileVersionMs
  // at 0.
  fixed[0] = std::byte{0};
  EXPECT_EQ(parseVersionInfo(node(u"VS_VERSION_INFO", 0, fixed, 52)).fileVersionMs, 0u);
  // A value length that claims the fixed information but the node is short.
  EXPECT_EQ(parseVersionInfo(node(u"VS_VERSION_INFO", 0, {}, 52)).fileVersionMs, 0u);
}

}  // namespace
}  // namespace orvicel
