// Writing: flat extents, allocated and new sparse grains, and every refusal.
// Each test works on copies in a scratch folder and checks the result after
// closing and reopening, so nothing is taken from a cache.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_paths.h"
#include "tests/vixdisk/vmdk_test_support.h"
#include "vixdisk/disk.h"
#include "vixdisk/vixdisk.h"

namespace orvicel::test {
namespace {

Bytes stamp(std::uint64_t count, std::uint8_t seed) {
  Bytes bytes(static_cast<std::size_t>(count * 512));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>((i * 7 + seed) & 0xFF);
  return bytes;
}

struct WrittenRange {
  std::uint64_t start;
  std::uint64_t count;
};

struct WriteCase {
  const char* name;
  std::vector<const char*> files;  // the first is opened
  const char* raw;
  std::vector<WrittenRange> writes;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteRoundTrip : public ::testing::TestWithParam<WriteCase> {};

// Grain 1 (sectors 128..255) and the 640..1023 span are holes in the pattern,
// so the sparse cases allocate new grains there; 2048..4095 is a hole too.
// Writes start and end inside grains and cross grain boundaries.
INSTANTIATE_TEST_SUITE_P(
    Vmdk, WriteRoundTrip,
    ::testing::Values(
        WriteCase{"monolithicFlat", {"monolithicFlat.vmdk", "monolithicFlat-flat.vmdk"}, "pattern.raw",
                  {{0, 1}, {100, 300}, {vmdkPatternSectors - 5, 5}}},
        WriteCase{"twoGbMaxExtentFlat", {"twoGbMaxExtentFlat.vmdk", "twoGbMaxExtentFlat-f001.vmdk"}, "pattern.raw",
                  {{127, 2}, {8000, 195}}},
        WriteCase{"monolithicSparse", {"monolithicSparse.vmdk"}, "pattern.raw",
                  {{10, 5}, {130, 11}, {250, 20}, {700, 600}, {2100, 1}, {vmdkPatternSectors - 1, 1}}},
        WriteCase{"twoGbMaxExtentSparse", {"twoGbMaxExtentSparse.vmdk", "twoGbMaxExtentSparse-s001.vmdk"},
                  "pattern.raw", {{120, 200}, {4000, 100}}},
        WriteCase{"zeroGrainEntries", {"zeroed.vmdk"}, "zeroed.raw", {{260, 3}, {5119, 2}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_P(WriteRoundTrip, WrittenSectorsReadBackAfterReopening) {
  const WriteCase& c = GetParam();
  ScratchFolder folder("vmdk-write");
  for (const char* file : c.files) std::filesystem::copy_file(vmdkFixture(file), folder / file);
  const std::string path = openPath(folder / c.files[0]);
  Bytes expected = readFile(vmdkFixture(c.raw));

  VixSession session;
  VixDiskHandle disk = nullptr;
  ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), vixDiskOpenUnbuffered, &disk), vixDiskOk);
  std::uint8_t seed = 1;
  for (const WrittenRange& w : c.writes) {
    const Bytes data = stamp(w.count, seed++);
    ASSERT_EQ(VixDiskLib_Write(disk, w.start, w.count, reinterpret_cast<const std::uint8_t*>(data.data())), vixDiskOk)
        << w.start << "+" << w.count << ": " << vixDiskLastFailureDetail();
    std::memcpy(expected.data() + w.start * 512, data.data(), data.size());
  }
  // Before closing: the caches must show the new data too.
  Bytes read = readWholeDisk(disk, vmdkPatternSectors, 1000);
  ASSERT_TRUE(read == expected) << "before reopening: " << firstDifference(read, expected);
  ASSERT_EQ(VixDiskLib_Close(disk), vixDiskOk);

  ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), vixDiskOpenReadOnly, &disk), vixDiskOk);
  read = readWholeDisk(disk, vmdkPatternSectors, 129);
  EXPECT_TRUE(read == expected) << "after reopening: " << firstDifference(read, expected);
  EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
}

// A new grain must be recorded in the redundant grain table as well: with
// the primary directory gone, the reader falls back to the redundant one.
TEST(VmdkSparseWrite, NewGrainsAreInTheRedundantTablesToo) {
  vixdisk::MemoryFolder folder = memoryFixtures({"monolithicSparse.vmdk"});
  const Bytes data = stamp(3, 9);
  {
    auto opened = vixdisk::VirtualDisk::open(folder, memoryPath("monolithicSparse.vmdk"), false);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    ASSERT_TRUE(opened.disk->write(140, 3, data.data()).ok());
  }
  Bytes& file = *folder.find(memoryPath("monolithicSparse.vmdk"));
  // The primary directory's sector (header offset 56) moved past the end.
  const std::uint64_t beyond = file.size() / 512 + 10;
  std::memcpy(file.data() + 56, &beyond, 8);  // the test runs on little-endian machines only

  auto reopened = vixdisk::VirtualDisk::open(folder, memoryPath("monolithicSparse.vmdk"), true);
  ASSERT_TRUE(reopened.status.ok()) << reopened.status.detail;
  Bytes read(3 * 512);
  ASSERT_TRUE(reopened.disk->read(140, 3, read.data()).ok());
  EXPECT_TRUE(read == data);
}

// The program must never change a source it only reads: opening and
// reading never opens a file for writing, and each refusal leaves the
// files untouched (a write that would cross into a read-only extent is
// refused whole, not done halfway).
TEST(VmdkRefusedWrites, ReadingNeverOpensForWritingAndRefusalsChangeNothing) {
  vixdisk::MemoryFolder folder = memoryFixtures({"pattern.raw", "streamOptimized.vmdk", "monolithicSparse.vmdk"});
  folder.put(memoryPath("mixed.vmdk"), [] {
    const std::string text =
        "createType=\"custom\"\n"
        "RW 100 FLAT \"pattern.raw\" 0\n"
        "RDONLY 100 FLAT \"pattern.raw\" 100\n"
        "RW 100 ZERO\n"
        "NOACCESS 100 FLAT \"pattern.raw\" 300\n"
        "RW 100 FLAT \"pattern.raw\" 400\n";
    Bytes bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
  }());
  const Bytes rawBefore = *folder.find(memoryPath("pattern.raw"));
  const Bytes streamBefore = *folder.find(memoryPath("streamOptimized.vmdk"));
  const Bytes data = stamp(150, 3);

  struct Case {
    const char* disk;
    bool readOnly;
    WrittenRange write;
    VixDiskError expected;
  };
  for (const Case& c : {Case{"mixed.vmdk", false, {50, 100}, vixDiskErrorReadOnly},   // RW into RDONLY
                        Case{"mixed.vmdk", false, {250, 10}, vixDiskErrorReadOnly},   // ZERO
                        Case{"mixed.vmdk", false, {390, 20}, vixDiskErrorNoAccess},   // NOACCESS into RW
                        Case{"mixed.vmdk", true, {0, 10}, vixDiskErrorReadOnly},      // opened read-only
                        Case{"streamOptimized.vmdk", false, {0, 1}, vixDiskErrorReadOnly},
                        Case{"monolithicSparse.vmdk", true, {128, 1}, vixDiskErrorReadOnly}}) {
    SCOPED_TRACE(std::string(c.disk) + " at " + std::to_string(c.write.start));
    auto opened = vixdisk::VirtualDisk::open(folder, memoryPath(c.disk), c.readOnly);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    Bytes sink(512);
    ASSERT_TRUE(opened.disk->read(0, 1, sink.data()).ok());
    EXPECT_EQ(opened.disk->write(c.write.start, c.write.count, data.data()).code(), c.expected);
  }
  EXPECT_EQ(folder.writableOpens(), 0);
  EXPECT_TRUE(*folder.find(memoryPath("pattern.raw")) == rawBefore);
  EXPECT_TRUE(*folder.find(memoryPath("streamOptimized.vmdk")) == streamBefore);
}

// A sparse file whose metadata area is unclear, or whose grain table would
// have the new entry written into the header or descriptor, is not written
// at all; reading it still works.
TEST(VmdkRefusedWrites, SparseFilesWithUnclearMetadataAreNotWritten) {
  struct Case {
    const char* name;
    std::uint64_t headerOffset;  // the header field changed
    std::uint64_t value;
    int width;
    VixDiskError expected;
  };
  for (const Case& c : {Case{"overhead zero", 64, 0, 8, vixDiskErrorNotSupported},
                        Case{"overhead beyond the file", 64, 1u << 30, 8, vixDiskErrorNotSupported},
                        Case{"overhead ends inside the descriptor", 64, 10, 8, vixDiskErrorNotSupported}}) {
    SCOPED_TRACE(c.name);
    vixdisk::MemoryFolder folder = memoryFixtures({"monolithicSparse.vmdk"});
    Bytes& file = *folder.find(memoryPath("monolithicSparse.vmdk"));
    for (int i = 0; i < c.width; ++i) file[c.headerOffset + i] = static_cast<std::byte>(c.value >> (8 * i));
    const Bytes before = file;
    auto opened = vixdisk::VirtualDisk::open(folder, memoryPath("monolithicSparse.vmdk"), false);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    const Bytes data = stamp(2, 5);
    EXPECT_EQ(opened.disk->write(130, 2, data.data()).code(), c.expected);  // an unallocated grain
    EXPECT_EQ(opened.disk->write(10, 2, data.data()).code(), c.expected);   // an allocated one
    EXPECT_TRUE(file == before);
  }
  // A primary grain table moved onto the descriptor: the new grain's entry
  // would overwrite descriptor text.
  vixdisk::MemoryFolder folder = memoryFixtures({"monolithicSparse.vmdk"});
  Bytes& file = *folder.find(memoryPath("monolithicSparse.vmdk"));
  const std::uint64_t directory = std::to_integer<std::uint64_t>(file[56]);  // small in qemu's layout
  const std::uint64_t table = std::to_integer<std::uint64_t>(file[directory * 512]);
  std::memcpy(file.data() + 2 * 512, file.data() + table * 512, 2048);  // a valid table, but inside the descriptor
  file[directory * 512] = std::byte{2};
  const Bytes before = file;
  auto opened = vixdisk::VirtualDisk::open(folder, memoryPath("monolithicSparse.vmdk"), false);
  ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
  const Bytes data = stamp(2, 5);
  EXPECT_EQ(opened.disk->write(130, 2, data.data()).code(), vixDiskErrorCorrupt);
  EXPECT_TRUE(file == before);
}

// Writes across the 2 GiB boundary of the split sparse disk go to both
// extent files.
TEST(VmdkSparseWrite, AcrossTheExtentBoundary) {
  ScratchFolder folder("vmdk-write-big");
  for (const char* file : {"big.vmdk", "big-s001.vmdk", "big-s002.vmdk"}) {
    std::filesystem::copy_file(vmdkFixture(file), folder / file);
  }
  const std::uint64_t boundary = std::uint64_t{4} << 20;  // sectors in the first extent
  const Bytes data = stamp(300, 77);
  VixSession session;
  VixDiskHandle disk = nullptr;
  const std::string path = openPath(folder / "big.vmdk");
  ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), 0, &disk), vixDiskOk);
  ASSERT_EQ(VixDiskLib_Write(disk, boundary - 150, 300, reinterpret_cast<const std::uint8_t*>(data.data())), vixDiskOk)
      << vixDiskLastFailureDetail();
  ASSERT_EQ(VixDiskLib_Close(disk), vixDiskOk);
  ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), vixDiskOpenReadOnly, &disk), vixDiskOk);
  Bytes read(data.size());
  ASSERT_EQ(VixDiskLib_Read(disk, boundary - 150, 300, reinterpret_cast<std::uint8_t*>(read.data())), vixDiskOk);
  EXPECT_TRUE(read == data);
  EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
}

}  // namespace
}  // namespace orvicel::test
