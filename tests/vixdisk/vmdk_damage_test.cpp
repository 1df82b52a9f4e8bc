// Damaged and hostile disks, built by changing the fixtures' bytes in
// memory: each either fails to open with the right error, or opens and
// fails exactly the reads that need the damaged part while every other read
// still returns the right data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <set>

#include "tests/vixdisk/vmdk_test_support.h"
#include "vixdisk/disk.h"

namespace orvicel::test {
namespace {

using vixdisk::MemoryFolder;
using vixdisk::VirtualDisk;

// The fixtures' grain size in sectors, as these tests assume it; 128 sectors of 512 bytes make
// grainBytes 65536.
constexpr std::uint64_t grainSectors = 128;
constexpr std::uint64_t grainBytes = grainSectors * 512;

// Reads a little-endian value of `width` bytes. It walks from the highest byte down so each shift
// moves the earlier bytes up; bytes 0x34 0x12 with width 2 give 0x1234.
std::uint64_t get(const Bytes& b, std::uint64_t offset, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint64_t>(b.at(offset + i));
  return value;
}

// Writes the low `width` bytes of value little-endian, the inverse of get. Higher bits are
// dropped, so writing 0x100000005 with width 4 stores 5.
void set(Bytes& b, std::uint64_t offset, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) b.at(offset + i) = static_cast<std::byte>(value >> (8 * i));
}

// Where the grain table entry of a grain lies, found the way the format
// says: header (or the footer copy of a stream), directory, table.
std::uint64_t entryOffset(const Bytes& file, std::uint64_t grain) {
  // The header field at 56 holds the directory's sector. All ones sends the lookup to the copy
  // that begins 1024 bytes before the file's end, at the same field offset.
  std::uint64_t directory = get(file, 56, 8);
  if (directory == UINT64_MAX) directory = get(file, file.size() - 1024 + 56, 8);
  // Entries per grain table, from the field at 44. With 512 entries, grain 600 uses directory
  // entry 1 and table entry 88.
  const std::uint64_t entries = get(file, 44, 4);
  // Directory and table entries are 4-byte sector numbers, turned into byte offsets by multiplying
  // by 512.
  const std::uint64_t table = get(file, directory * 512 + (grain / entries) * 4, 4);
  return table * 512 + (grain % entries) * 4;
}

// The grain's table entry, a sector number; grainsBeyond treats 0 and 1 as pointing at no data.
std::uint64_t entryOf(const Bytes& file, std::uint64_t grain) { return get(file, entryOffset(file, grain), 4); }

// The named file must already be in the folder. The damage lambdas change the returned reference
// in place.
Bytes& fileOf(MemoryFolder& folder, std::string_view name) { return *folder.find(memoryPath(name)); }

// Shrinking drops the tail; the same call would pad a file that is shorter than size.
void truncate(MemoryFolder& folder, std::string_view name, std::uint64_t size) { fileOf(folder, name).resize(size); }

// Replaces only the first match. A missing match fails the test and returns before anything is
// changed.
void replaceText(MemoryFolder& folder, std::string_view name, std::string_view from, std::string_view to) {
  Bytes& file = fileOf(folder, name);
  // Copies the whole file through a string, so this also works on sparse files that carry their
  // descriptor among binary data.
  std::string text(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  file.assign(reinterpret_cast<const std::byte*>(text.data()), reinterpret_cast<const std::byte*>(text.data()) + text.size());
}

// Appends a compressed grain claiming to be `grain` whose content inflates
// to `bytes` bytes, and points the grain's table entry at it.
void appendCompressedGrain(Bytes& file, std::uint64_t grain, std::size_t bytes) {
  // Constant content, unlike the pattern; compressBound gives room for the worst case.
  std::vector<Bytef> plain(bytes, 0x5A), packed(compressBound(static_cast<uLong>(bytes)));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress(packed.data(), &packedSize, plain.data(), static_cast<uLong>(bytes)), Z_OK);
  // The marker starts at the first sector boundary at or after the current end: a 1000-byte file
  // puts it at sector 2, byte 1024.
  const std::uint64_t sector = (file.size() + 511) / 512;
  // Layout written here: an 8-byte grain start sector, a 4-byte compressed size, then the deflate
  // data at +12.
  file.resize(sector * 512 + 12 + packedSize);
  set(file, sector * 512, grain * grainSectors, 8);
  set(file, sector * 512 + 8, packedSize, 4);
  std::memcpy(file.data() + sector * 512 + 12, packed.data(), packedSize);
  // Pads the file to a whole number of sectors after the data.
  file.resize((file.size() + 511) / 512 * 512);
  set(file, entryOffset(file, grain), sector, 4);
}

// Allocated grains whose data reaches past `cut` bytes.
std::set<std::uint64_t> grainsBeyond(const Bytes& file, std::uint64_t cut) {
  std::set<std::uint64_t> grains;
  // Visits each grain that holds part of the pattern, the same walk the damage test's read loop
  // makes.
  for (std::uint64_t g = 0; g * grainSectors < vmdkPatternSectors; ++g) {
    const std::uint64_t entry = entryOf(file, g);
    // The last grain may be partial: with 8195 pattern sectors, grain 64 needs only 3 sectors, or
    // 1536 bytes.
    const std::uint64_t needed = std::min(grainSectors, vmdkPatternSectors - g * grainSectors) * 512;
    // Entries 0 and 1 hold no data, so they cannot be lost. A grain counts as lost when the end of
    // its data passes the cut.
    if (entry > 1 && entry * 512 + needed > cut) grains.insert(g);
  }
  return grains;
}

// Every grain index from first through the last one the pattern covers. Used for damage that
// removes everything past one point.
std::set<std::uint64_t> grainsFrom(std::uint64_t first) {
  std::set<std::uint64_t> grains;
  for (std::uint64_t g = first; g * grainSectors < vmdkPatternSectors; ++g) grains.insert(g);
  return grains;
}

// One hostile disk: the fixture files it starts from, how they are changed, and what the open and
// the reads must then report.
struct DamageCase {
  const char* name;
  std::vector<std::string> files;  // the first is opened
  // Changes the files; returns the grain-sized pieces of the disk whose reads
  // must fail (the others must read correctly).
  std::function<std::set<std::uint64_t>(MemoryFolder&)> damage;
  VixDiskError openError;  // 0 when the disk must still open
  // The code each failing read must return; only the medium-failure case overrides it.
  VixDiskError readError = vixDiskErrorCorrupt;
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> sparse = {"monolithicSparse.vmdk"};
const std::vector<std::string> stream = {"streamOptimized.vmdk"};
const std::vector<std::string> streamAtEnd = {"stream-at-end.vmdk"};
// Disks with separate extent files need those loaded too; the descriptor comes first because the
// test opens files[0].
const std::vector<std::string> flat = {"monolithicFlat.vmdk", "monolithicFlat-flat.vmdk"};
const std::vector<std::string> split = {"twoGbMaxExtentSparse.vmdk", "twoGbMaxExtentSparse-s001.vmdk"};

// Each lambda works on a fresh in-memory copy, so the cases never affect each other. The numeric
// offsets are header fields changed in place, named by each case.
const DamageCase damageCases[] = {
    // Sparse headers.
    {"HeaderCutShort", sparse, [](MemoryFolder& f) { truncate(f, "monolithicSparse.vmdk", 300); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"GrainSizeNotAPowerOfTwo", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 20, 100, 8); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"GrainSizeHuge", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 20, std::uint64_t{1} << 40, 8); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"CapacityZero", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 12, 0, 8); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"TableSizeZero", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 44, 0, 4); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"LineEndsChangedByTextTransfer", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 75, '\n', 1); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"UnknownVersion", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 4, 4, 4); return std::set<std::uint64_t>{}; },
     vixDiskErrorNotSupported},
    {"EsxCowExtent", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 0, 0x44574F43, 4); return std::set<std::uint64_t>{}; },
     vixDiskErrorNotSupported},
    {"EmbeddedDescriptorHasAParentButNoName", sparse,
     [](MemoryFolder& f) { replaceText(f, "monolithicSparse.vmdk", "parentCID=ffffffff", "parentCID=0badf00d"); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"EmbeddedDescriptorOutsideTheFile", sparse, [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 28, 1u << 30, 8); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},

    // Grain directories and tables.
    {"PrimaryDirectoryBeyondTheEndRedundantTakesOver", sparse,
     [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), 56, 1u << 30, 8); return std::set<std::uint64_t>{}; }, 0},
    {"BothDirectoriesBeyondTheEnd", sparse,
     [](MemoryFolder& f) {
       set(fileOf(f, "monolithicSparse.vmdk"), 48, 1u << 30, 8);
       set(fileOf(f, "monolithicSparse.vmdk"), 56, 1u << 30, 8);
       // Both directory fields at 48 and 56 point far past the end, leaving no table to fall back
       // on, so the open itself must fail.
       return std::set<std::uint64_t>{};
     },
     vixDiskErrorCorrupt},
    {"PrimaryTableBeyondTheEndRedundantTakesOver", sparse,
     [](MemoryFolder& f) {
       // Overwrites the first entry of the directory found through field 56 with a sector past the
       // end. Every read must still succeed through the other directory.
       Bytes& b = fileOf(f, "monolithicSparse.vmdk");
       set(b, get(b, 56, 8) * 512, 0x7FFFFFFF, 4);
       // No grain may fail in this case.
       return std::set<std::uint64_t>{};
     },
     0},
    {"GrainBeyondTheEnd", sparse,
     [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), entryOffset(fileOf(f, "monolithicSparse.vmdk"), 3), 0x7FFFFF00, 4); return std::set<std::uint64_t>{3}; },
     0},
    {"GrainInsideTheHeaderAndTables", sparse,
     [](MemoryFolder& f) { set(fileOf(f, "monolithicSparse.vmdk"), entryOffset(fileOf(f, "monolithicSparse.vmdk"), 3), 2, 4); return std::set<std::uint64_t>{3}; },
     0},
    {"FileCutInsideTheGrains", sparse,
     [](MemoryFolder& f) {
       // Cuts the file 1000 bytes into grain 40's data. If grain 40 starts at sector 5000, the
       // file then ends at byte 2,561,000.
       Bytes& b = fileOf(f, "monolithicSparse.vmdk");
       const std::uint64_t cut = entryOf(b, 40) * 512 + 1000;
       // Computed before the resize, while every table entry is still in the file. Grain 40 and
       // any grain stored after the cut point are lost.
       const auto lost = grainsBeyond(b, cut);
       b.resize(cut);
       return lost;
     },
     0},

    // Compressed grains.
    {"DeflateDataDamaged", stream,
     [](MemoryFolder& f) {
       // Flips 8 bytes that lie 200 bytes into grain 3's deflate data, past its 12-byte marker, so
       // only grain 3 can fail to inflate.
       Bytes& b = fileOf(f, "streamOptimized.vmdk");
       const std::uint64_t at = entryOf(b, 3) * 512 + 12 + 200;
       for (int i = 0; i < 8; ++i) b[at + i] ^= std::byte{0x55};
       return std::set<std::uint64_t>{3};
     },
     0},
    {"MarkerNamesAnotherGrain", stream,
     [](MemoryFolder& f) {
       // Grain 3's entry now points at grain 9's marker, whose recorded grain number disagrees
       // with the grain being read.
       Bytes& b = fileOf(f, "streamOptimized.vmdk");
       set(b, entryOffset(b, 3), entryOf(b, 9), 4);
       return std::set<std::uint64_t>{3};
     },
     0},
    {"CompressedSizeHuge", stream,
     [](MemoryFolder& f) { Bytes& b = fileOf(f, "streamOptimized.vmdk"); set(b, entryOf(b, 3) * 512 + 8, 0xFFFFFFF0, 4); return std::set<std::uint64_t>{3}; },
     0},
    {"CompressedSizeZero", stream,
     [](MemoryFolder& f) { Bytes& b = fileOf(f, "streamOptimized.vmdk"); set(b, entryOf(b, 3) * 512 + 8, 0, 4); return std::set<std::uint64_t>{3}; },
     0},
    {"InflatesToMoreThanAGrain", stream,
     [](MemoryFolder& f) { appendCompressedGrain(fileOf(f, "streamOptimized.vmdk"), 3, grainBytes + 512); return std::set<std::uint64_t>{3}; },
     0},
    {"InflatesToLessThanAGrain", stream,
     [](MemoryFolder& f) { appendCompressedGrain(fileOf(f, "streamOptimized.vmdk"), 3, grainBytes - 512); return std::set<std::uint64_t>{3}; },
     0},
    {"FooterCutOff", streamAtEnd,
     [](MemoryFolder& f) { Bytes& b = fileOf(f, "stream-at-end.vmdk"); b.resize(b.size() - 1024); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"FooterDamaged", streamAtEnd,
     [](MemoryFolder& f) { Bytes& b = fileOf(f, "stream-at-end.vmdk"); set(b, b.size() - 1024, 0, 4); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"FooterDirectoryBeyondTheEnd", streamAtEnd,
     [](MemoryFolder& f) { Bytes& b = fileOf(f, "stream-at-end.vmdk"); set(b, b.size() - 1024 + 56, 1u << 30, 8); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},

    // Descriptors and their extents.
    {"DescriptorClaimsMoreThanTheSparseExtentHolds", split,
     [](MemoryFolder& f) { replaceText(f, "twoGbMaxExtentSparse.vmdk", "RW 8195 SPARSE", "RW 9195 SPARSE"); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"SparseExtentWithoutHeader", split,
     [](MemoryFolder& f) { set(fileOf(f, "twoGbMaxExtentSparse-s001.vmdk"), 0, 0, 4); return std::set<std::uint64_t>{}; },
     vixDiskErrorCorrupt},
    {"FlatFileShorterThanTheDescriptorSays", flat,
     [](MemoryFolder& f) { truncate(f, "monolithicFlat-flat.vmdk", 4000 * 512); return grainsFrom(4000 / grainSectors); },
     0},
    {"MediumFailsPastOneMegabyte", flat,
     [](MemoryFolder& f) { f.failReadsFrom(1u << 20); return grainsFrom((1u << 20) / grainBytes); }, 0,
     vixDiskErrorRead},
};

// Holds no state of its own; each DamageCase reaches the test through GetParam.
class Damage : public ::testing::TestWithParam<DamageCase> {};

// Names each instance after DamageCase::name, giving names such as
// Vmdk/Damage.FailsExactlyWhereTheDamageIs/GrainBeyondTheEnd.
INSTANTIATE_TEST_SUITE_P(Vmdk, Damage, ::testing::ValuesIn(damageCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(Damage, FailsExactlyWhereTheDamageIs) {
  const DamageCase& c = GetParam();
  // Works on in-memory copies, so the fixture files on disk are never changed.
  MemoryFolder folder = memoryFixtures(c.files);
  // The damage happens before the open, so the checks made at open time see it.
  const std::set<std::uint64_t> failing = c.damage(folder);
  auto opened = VirtualDisk::open(folder, memoryPath(c.files[0]), true);
  // A case that expects an open error stops here: there is nothing to read, and no disk object may
  // be handed out.
  if (c.openError != 0) {
    EXPECT_EQ(opened.status.code(), c.openError) << opened.status.detail;
    EXPECT_EQ(opened.disk, nullptr);
    return;
  }
  ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
  // The undamaged reference. Every healthy grain must read back as the matching bytes of
  // pattern.raw.
  const Bytes raw = readFile(vmdkFixture("pattern.raw"));
  Bytes buffer(grainBytes);
  for (std::uint64_t g = 0; g * grainSectors < vmdkPatternSectors; ++g) {
    // The last read covers only the sectors that are left, matching the `needed` size in
    // grainsBeyond.
    const std::uint64_t n = std::min(grainSectors, vmdkPatternSectors - g * grainSectors);
    // Twice: a failed grain must fail again, never come back from a cache.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const vixdisk::Status status = opened.disk->read(g * grainSectors, n, buffer.data());
      // Exactly the returned grains must fail; any other grain that fails stops the test through
      // ASSERT.
      if (failing.count(g) != 0) {
        EXPECT_EQ(status.code(), c.readError) << "grain " << g << ": " << status.detail;
        // A medium failure must also carry a nonzero system error, not just the library's own
        // code.
        if (c.readError == vixDiskErrorRead) {
          EXPECT_NE(vixDiskSystemError(status.error), 0u);
        }
      } else {
        ASSERT_TRUE(status.ok()) << "grain " << g << ": " << status.detail;
        // Compares only the n sectors read, since the last grain may be partial.
        ASSERT_EQ(std::memcmp(buffer.data(), raw.data() + g * grainBytes, n * 512), 0) << "grain " << g;
      }
    }
  }
}

// Extent names may only name files beside the descriptor. Each of these
// names would reach an existing file (the memory folder holds them all), so
// a refusal here is the name check, not a missing file.
TEST(VmdkExtentNames, OnlyPlainNamesBesideTheDescriptorOpen) {
  MemoryFolder folder = memoryFixtures({"pattern.raw"});
  // The pattern's bytes, stored below under each path the refused names would reach.
  const Bytes raw = *folder.find(memoryPath("pattern.raw"));
  for (const char16_t* elsewhere : {u"d/../pattern.raw", u"/pattern.raw", u"C:pattern.raw", u"d/sub/pattern.raw",
                                    u"d/sub\\pattern.raw", u"pattern.raw"}) {
    folder.put(elsewhere, raw);
  }
  struct Case {
    const char* name;
    VixDiskError expected;
  };
  // Only the plain name opens. Parent steps, roots, drive prefixes, subfolders with either
  // separator, device paths and invalid UTF-8 must all be refused.
  for (const Case& c : {Case{"pattern.raw", vixDiskOk}, Case{"../pattern.raw", vixDiskErrorNotSupported},
                        Case{"/pattern.raw", vixDiskErrorNotSupported}, Case{"C:pattern.raw", vixDiskErrorNotSupported},
                        Case{"sub/pattern.raw", vixDiskErrorNotSupported},
                        Case{"sub\\pattern.raw", vixDiskErrorNotSupported},
                        Case{"..", vixDiskErrorNotSupported}, Case{"\\\\.\\PhysicalDrive0", vixDiskErrorNotSupported},
                        Case{"bad\xC3(utf8", vixDiskErrorNotSupported}}) {
    // A minimal descriptor with one flat extent of 8195 sectors, naming c.name at offset 0.
    const std::string text = std::string("createType=\"monolithicFlat\"\nRW 8195 FLAT \"") + c.name + "\" 0\n";
    // Each case overwrites the same descriptor, replacing the one from the case before.
    folder.put(memoryPath("disk.vmdk"), Bytes(reinterpret_cast<const std::byte*>(text.data()),
                                              reinterpret_cast<const std::byte*>(text.data()) + text.size()));
    auto opened = VirtualDisk::open(folder, memoryPath("disk.vmdk"), true);
    EXPECT_EQ(opened.status.code(), c.expected) << c.name << ": " << opened.status.detail;
  }
}

TEST(VmdkExtentNames, AMissingExtentFileFailsTheOpen) {
  // Only the descriptor is loaded, not its flat file, so the open must report the extent as
  // missing.
  MemoryFolder folder = memoryFixtures({"monolithicFlat.vmdk"});
  auto opened = VirtualDisk::open(folder, memoryPath("monolithicFlat.vmdk"), true);
  EXPECT_EQ(opened.status.code(), vixDiskErrorFileNotFound) << opened.status.detail;
}

}  // namespace
}  // namespace orvicel::test
