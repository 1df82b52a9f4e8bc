// Reading VMDK disks made by qemu-img (and one stream laid out as VMware
// writes it) through the public calls, against the raw disk they were made
// from.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "tests/support/test_paths.h"
#include "tests/vixdisk/vmdk_test_support.h"
#include "vixdisk/disk.h"
#include "vixdisk/vixdisk.h"

namespace orvicel::test {
namespace {

struct Format {
  const char* vmdk;
  const char* raw;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.vmdk; }

class EveryFormat : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    raw_ = readFile(vmdkFixture(GetParam().raw));
    ASSERT_EQ(raw_.size(), vmdkPatternSectors * 512);
    ASSERT_NE(disk_, nullptr);
  }

  VixSession session_;
  OpenedVixDisk opened_{session_.connection(), vmdkFixture(GetParam().vmdk), vixDiskOpenUnbuffered};
  VixDiskHandle disk_ = opened_.handle();
  Bytes raw_;
};

INSTANTIATE_TEST_SUITE_P(
    Vmdk, EveryFormat,
    ::testing::Values(Format{"monolithicSparse.vmdk", "pattern.raw"}, Format{"monolithicFlat.vmdk", "pattern.raw"},
                      Format{"twoGbMaxExtentSparse.vmdk", "pattern.raw"},
                      Format{"twoGbMaxExtentFlat.vmdk", "pattern.raw"}, Format{"streamOptimized.vmdk", "pattern.raw"},
                      Format{"stream-at-end.vmdk", "pattern.raw"}, Format{"zeroed.vmdk", "zeroed.raw"}),
    [](const auto& param) {
      std::string name = param.param.vmdk;
      name = name.substr(0, name.find('.'));
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST_P(EveryFormat, ReportsTheCapacity) {
  VixDiskInfo* info = nullptr;
  ASSERT_EQ(VixDiskLib_GetInfo(disk_, &info), vixDiskOk);
  EXPECT_EQ(info->capacity, vmdkPatternSectors);
  EXPECT_EQ(info->linkCount, 1);
  EXPECT_EQ(info->parentHint, nullptr);
  VixDiskLib_FreeInfo(info);
}

// Piece sizes chosen to cross grain (128 sectors) boundaries at every
// phase, and to end on the partial last grain.
TEST_P(EveryFormat, EverySectorEqualsTheRawDisk) {
  for (const std::uint64_t chunk : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{127}, std::uint64_t{129},
                                    std::uint64_t{1000}, vmdkPatternSectors}) {
    SCOPED_TRACE("pieces of " + std::to_string(chunk) + " sectors");
    const Bytes read = readWholeDisk(disk_, vmdkPatternSectors, chunk);
    ASSERT_TRUE(read == raw_) << firstDifference(read, raw_);
  }
}

// Jumping around defeats any cache that serves the wrong grain or table.
TEST_P(EveryFormat, RandomReadsEqualTheRawDisk) { expectRandomReadsMatch(disk_, raw_, 20240611); }

TEST_P(EveryFormat, RangesBeyondTheCapacityFail) {
  std::vector<std::uint8_t> buffer(4 * 512);
  EXPECT_EQ(VixDiskLib_Read(disk_, vmdkPatternSectors - 1, 1, buffer.data()), vixDiskOk);
  EXPECT_EQ(std::memcmp(buffer.data(), raw_.data() + (vmdkPatternSectors - 1) * 512, 512), 0);

  struct Range {
    std::uint64_t start, count;
  };
  for (const Range r : {Range{vmdkPatternSectors, 1}, Range{vmdkPatternSectors - 1, 2}, Range{UINT64_MAX, 2},
                        Range{1, UINT64_MAX}, Range{UINT64_MAX / 512, 1}}) {
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Read(disk_, r.start, r.count, buffer.data())), vixDiskErrorOutOfRange)
        << r.start << "+" << r.count;
  }
}

TEST(VmdkInfo, GeometryAndAdapterComeFromTheDescriptor) {
  VixSession session;
  struct Case {
    const char* vmdk;
    VixDiskGeometry geometry;
    VixDiskAdapter adapter;
  };
  for (const Case& c : {Case{"monolithicSparse.vmdk", {8, 16, 63}, VixDiskAdapter::ide},
                        Case{"twoGbMaxExtentFlat.vmdk", {8, 16, 63}, VixDiskAdapter::ide},
                        Case{"stream-at-end.vmdk", {4, 255, 63}, VixDiskAdapter::lsiLogic}}) {
    SCOPED_TRACE(c.vmdk);
    VixDiskHandle disk = nullptr;
    ASSERT_EQ(VixDiskLib_Open(session.connection(), openPath(vmdkFixture(c.vmdk)).c_str(), 0, &disk), vixDiskOk);
    VixDiskInfo* info = nullptr;
    ASSERT_EQ(VixDiskLib_GetInfo(disk, &info), vixDiskOk);
    EXPECT_EQ(info->physicalGeometry.cylinders, c.geometry.cylinders);
    EXPECT_EQ(info->physicalGeometry.heads, c.geometry.heads);
    EXPECT_EQ(info->physicalGeometry.sectors, c.geometry.sectors);
    EXPECT_EQ(info->biosGeometry.heads, c.geometry.heads);  // no BIOS geometry given: the physical one
    EXPECT_EQ(info->adapterType, c.adapter);
    VixDiskLib_FreeInfo(info);
    EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
  }
}

// Reading the whole 2 GiB + 8 MiB disk checks the holes as well as the three
// copies of the pattern, one of which straddles the 2 GiB extent boundary.
TEST(VmdkSplitSparse, ReadsAcrossTheTwoGigabyteExtentBoundary) {
  const Bytes pattern = readFile(vmdkFixture("pattern.raw"));
  std::ifstream layout(vmdkFixture("big.layout"));
  std::string line;
  std::getline(layout, line);  // comment
  std::uint64_t totalBytes = 0;
  layout >> totalBytes;
  std::vector<std::uint64_t> copies;
  for (std::uint64_t offset = 0; layout >> offset;) copies.push_back(offset);
  ASSERT_EQ(copies.size(), 3u);

  VixSession session;
  VixDiskHandle disk = nullptr;
  ASSERT_EQ(VixDiskLib_Open(session.connection(), openPath(vmdkFixture("big.vmdk")).c_str(), 0, &disk), vixDiskOk)
      << vixDiskLastFailureDetail();
  VixDiskInfo* info = nullptr;
  ASSERT_EQ(VixDiskLib_GetInfo(disk, &info), vixDiskOk);
  const std::uint64_t capacity = info->capacity;
  VixDiskLib_FreeInfo(info);
  ASSERT_EQ(capacity, totalBytes / 512);

  // 4 MiB pieces plus 3 sectors: never aligned to a grain or to the boundary.
  const std::uint64_t chunk = 8192 + 3;
  Bytes expected;
  Bytes buffer;
  for (std::uint64_t sector = 0; sector < capacity; sector += chunk) {
    const std::uint64_t n = std::min(chunk, capacity - sector);
    const std::uint64_t begin = sector * 512, end = (sector + n) * 512;
    expected.assign(static_cast<std::size_t>(n * 512), std::byte{0});
    for (const std::uint64_t copy : copies) {
      const std::uint64_t from = std::max(begin, copy), to = std::min(end, copy + pattern.size());
      if (from < to) {
        std::memcpy(expected.data() + (from - begin), pattern.data() + (from - copy), static_cast<std::size_t>(to - from));
      }
    }
    buffer.resize(expected.size());
    ASSERT_EQ(VixDiskLib_Read(disk, sector, n, reinterpret_cast<std::uint8_t*>(buffer.data())), vixDiskOk)
        << sector << ": " << vixDiskLastFailureDetail();
    ASSERT_TRUE(buffer == expected) << "at sector " << sector << ": " << firstDifference(buffer, expected);
  }
  EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
}

// Extents of every kind behind one hand-written descriptor, cut at odd
// sizes, with flat offsets into a shared file and a sparse extent used for
// less than its capacity.
TEST(VmdkCustomDescriptor, ExtentsOfEveryKindFollowEachOther) {
  ScratchFolder folder("vmdk-custom");
  for (const char* name : {"pattern.raw", "twoGbMaxExtentSparse-s001.vmdk"}) {
    std::filesystem::copy_file(vmdkFixture(name), folder / name);
  }
  std::ofstream(folder / "custom.vmdk") << "# Disk DescriptorFile\r\n"
                                           "version=1\r\n"
                                           "createType=\"custom\"\r\n"
                                           "RW 1000 FLAT \"pattern.raw\" 0\r\n"
                                           "RW 500 ZERO\r\n"
                                           "RDONLY 3000 FLAT \"pattern.raw\" 1000\r\n"
                                           "RW 4001 SPARSE \"twoGbMaxExtentSparse-s001.vmdk\"\r\n"
                                           "RW 95 VMFS \"pattern.raw\" 8100\r\n";
  const Bytes raw = readFile(vmdkFixture("pattern.raw"));
  Bytes expected;
  const auto append = [&](std::uint64_t first, std::uint64_t count) {
    expected.insert(expected.end(), raw.begin() + first * 512, raw.begin() + (first + count) * 512);
  };
  append(0, 1000);
  expected.resize(expected.size() + 500 * 512);
  append(1000, 3000);
  append(0, 4001);
  append(8100, 95);

  VixSession session;
  VixDiskHandle disk = nullptr;
  ASSERT_EQ(VixDiskLib_Open(session.connection(), openPath(folder / "custom.vmdk").c_str(), 0, &disk), vixDiskOk)
      << vixDiskLastFailureDetail();
  const std::uint64_t capacity = expected.size() / 512;
  for (const std::uint64_t chunk : {std::uint64_t{1}, std::uint64_t{333}, capacity}) {
    const Bytes read = readWholeDisk(disk, capacity, chunk);
    ASSERT_TRUE(read == expected) << "pieces of " << chunk << ": " << firstDifference(read, expected);
  }
  std::vector<std::uint8_t> one(512);
  EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Read(disk, capacity, 1, one.data())), vixDiskErrorOutOfRange);
  EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
}

// What decides "is this file a VMDK" for the image-file classification.
TEST(VmdkOpen, FilesThatAreNoVirtualDiskAreRefused) {
  ScratchFolder folder("vmdk-not");
  std::ofstream(folder / "notes.txt") << "Backup of drive D:\nsee the other file = for details\n";
  std::ofstream(folder / "empty.vmdk");
  std::filesystem::copy_file(vmdkFixture("pattern.raw"), folder / "disk.img");
  VixSession session;
  for (const char* name : {"notes.txt", "empty.vmdk", "disk.img"}) {
    VixDiskHandle disk = nullptr;
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Open(session.connection(), openPath(folder / name).c_str(), 0, &disk)),
              vixDiskErrorNotVmdk)
        << name;
    EXPECT_EQ(disk, nullptr);
  }
  VixDiskHandle disk = nullptr;
  EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Open(session.connection(), openPath(folder / "missing.vmdk").c_str(), 0, &disk)),
            vixDiskErrorFileNotFound);
}

// A disk whose descriptor was renamed along with the file still opens: the
// embedded descriptor's own name for the file is not used.
TEST(VmdkOpen, RenamedMonolithicSparseOpens) {
  ScratchFolder folder("vmdk-renamed");
  std::filesystem::copy_file(vmdkFixture("monolithicSparse.vmdk"), folder / "recovered copy.vmdk");
  VixSession session;
  VixDiskHandle disk = nullptr;
  ASSERT_EQ(VixDiskLib_Open(session.connection(), openPath(folder / "recovered copy.vmdk").c_str(), 0, &disk),
            vixDiskOk)
      << vixDiskLastFailureDetail();
  EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
}

TEST(VmdkOpen, NonAsciiFolderNames) {
#ifdef _WIN32
  // The default decoding on Windows is windows-1250: 0xE8 is U+010D.
  const std::string eightBit = "\xE8\x61st";
#else
  const std::string eightBit = "\xC4\x8D\x61st";  // UTF-8
#endif
  ScratchFolder folder("vmdk-names");
  const std::filesystem::path sub = folder.path() / std::filesystem::path(u"\u010Dast");
  std::filesystem::create_directories(sub);
  std::filesystem::copy_file(vmdkFixture("monolithicFlat.vmdk"), sub / "monolithicFlat.vmdk");
  std::filesystem::copy_file(vmdkFixture("monolithicFlat-flat.vmdk"), sub / "monolithicFlat-flat.vmdk");
  VixSession session;
  VixDiskHandle disk = nullptr;
  const std::string path = openPath(folder.path()) + "/" + eightBit + "/monolithicFlat.vmdk";
  ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), 0, &disk), vixDiskOk) << vixDiskLastFailureDetail();
  EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
}

// Reading a disk one sector at a time, as the program's boot-sector and
// directory reads do, must not reload a grain table or re-inflate a grain for
// every sector: the file reads stay near one per grain (compressed) or one
// per sector (plain), however small the pieces.
TEST(VmdkCaches, SectorBySectorReadsReuseTablesAndGrains) {
  struct Case {
    const char* vmdk;
    std::uint64_t maxFileReads;
  };
  const std::uint64_t grains = (vmdkPatternSectors + 127) / 128;
  for (const Case& c : {Case{"streamOptimized.vmdk", 2 * grains + 4}, Case{"stream-at-end.vmdk", 2 * grains + 8},
                        Case{"monolithicSparse.vmdk", vmdkPatternSectors + 4}}) {
    vixdisk::MemoryFolder folder = memoryFixtures({c.vmdk});
    auto opened = vixdisk::VirtualDisk::open(folder, memoryPath(c.vmdk), true);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    const std::uint64_t before = folder.reads();
    std::vector<std::byte> sector(512);
    for (std::uint64_t s = 0; s < vmdkPatternSectors; ++s) ASSERT_TRUE(opened.disk->read(s, 1, sector.data()).ok());
    EXPECT_LE(folder.reads() - before, c.maxFileReads) << c.vmdk;
  }
}

TEST(VmdkCalls, MisuseIsAnErrorNotACrash) {
  std::vector<std::uint8_t> buffer(512);
  VixDiskHandle disk = nullptr;
  VixDiskConnectParams params{};
  VixDiskConnection connection = nullptr;
  // Before Init.
  EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Connect(&params, &connection)), vixDiskErrorNotInitialized);
  {
    VixSession session;
    const std::string path = openPath(vmdkFixture("monolithicFlat.vmdk"));
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Open(session.connection(), path.c_str(), 2, &disk)),
              vixDiskErrorInvalidArgument);  // an unknown flag
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Open(session.connection(), nullptr, 0, &disk)), vixDiskErrorInvalidArgument);
    params.server = "esx.example";
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Connect(&params, &connection)), vixDiskErrorNotSupported);

    ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), 0, &disk), vixDiskOk);
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Read(disk, 0, 1, nullptr)), vixDiskErrorInvalidArgument);
    EXPECT_EQ(VixDiskLib_Close(disk), vixDiskOk);
    // A closed handle is stale: every use fails.
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Read(disk, 0, 1, buffer.data())), vixDiskErrorInvalidArgument);
    EXPECT_EQ(vixDiskErrorCode(VixDiskLib_Close(disk)), vixDiskErrorInvalidArgument);

    // Exit closes what is still open; the handle dies with it.
    ASSERT_EQ(VixDiskLib_Open(session.connection(), path.c_str(), 0, &disk), vixDiskOk);
  }
  EXPECT_NE(VixDiskLib_Read(disk, 0, 1, buffer.data()), vixDiskOk);
}

}  // namespace
}  // namespace orvicel::test
