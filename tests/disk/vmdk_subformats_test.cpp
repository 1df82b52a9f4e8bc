// Every VMDK subformat qemu-img makes, opened through the program's own
// VixDiskLib layer: each VMDK of the MBR disk fixture must be indistinguishable
// from the raw disk it was made from, to the classifier, to the mount of each
// partition and to every sector read. The raw image is the reference; the
// mount tests hold it to the truth files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/image_classify.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "disk/vixdisk_library.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

constexpr const char* diskFixture = "mbr-disk";

// The subformats, each named as qemu-img and the fixtures' truth list name
// it. The descriptor is mbr-disk-<subformat>.vmdk; the flat and split ones
// reach their extent files through it.
constexpr std::array<const char*, 4> subformats = {
    "monolithicSparse",
    "monolithicFlat",
    "twoGbMaxExtentSparse",
    "streamOptimized",
};

std::u16string vmdkPath(const std::string& subformat) {
  return toUtf16(buildPath("fixtures/" + std::string(diskFixture) + "-" + subformat + ".vmdk"));
}

std::u16string rawPath() { return toUtf16(fixtureImage(diskFixture)); }

struct VmdkTruthRow {
  std::string subformat;
  std::uint64_t rawBytes = 0;
};

// The rows of mbr-disk.vmdk.truth.tsv, the list make-vmdk.sh wrote.
std::vector<VmdkTruthRow> vmdkTruthRows() {
  std::ifstream in(sourcePath("tests/fixtures/" + std::string(diskFixture) + ".vmdk.truth.tsv"));
  EXPECT_TRUE(in.good()) << "missing VMDK truth list";
  std::vector<VmdkTruthRow> rows;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (std::exchange(header, false)) continue;
    std::istringstream fields(line);
    std::vector<std::string> cells;
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 5) {
      ADD_FAILURE() << "short row: " << line;
      continue;
    }
    rows.push_back({cells[0], std::stoull(cells[4])});
  }
  return rows;
}

// What a mount leaves behind that a reader or scan relies on: the mount's
// answer, the kind, the geometry, the boot sector used and the FAT as
// loaded. Two sources that hold the same disk must give equal snapshots.
struct MountSnapshot {
  bool mounted = false;
  SourceState state = SourceState::none;
  FsKind recordKind = FsKind::none;
  FsKind fsKind = FsKind::none;
  std::uint64_t partitionBase = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerCluster = 0;
  std::uint64_t firstDataSector = 0;
  std::uint64_t clusterBase = 0;
  std::uint64_t rootDirSector = 0;
  std::uint32_t rootCluster = 0;
  std::uint64_t lastCluster = 0;
  std::uint64_t lastSector = 0;
  std::uint64_t volumeSectors = 0;
  std::uint64_t bootSectorPosition = 0;
  std::uint32_t freeClusterCount = 0;
  std::uint32_t fatBytes = 0;
  std::uint32_t fatEntries = 0;
  std::uint64_t allocationMapBytes = 0;
  std::array<std::uint8_t, bootSectorBytes> bootSector{};
  std::vector<std::byte> fat;

  // Everything but the source's state, which is meant to differ.
  auto comparable() const {
    return std::tie(mounted, recordKind, fsKind, partitionBase, sectorsPerCluster, bytesPerCluster, firstDataSector,
                    clusterBase, rootDirSector, rootCluster, lastCluster, lastSector, volumeSectors,
                    bootSectorPosition, freeClusterCount, fatBytes, fatEntries, allocationMapBytes, bootSector, fat);
  }
};

std::ostream& operator<<(std::ostream& out, const MountSnapshot& s) {
  return out << "{mounted " << s.mounted << ", kind " << static_cast<int>(s.fsKind) << " (record "
             << static_cast<int>(s.recordKind) << "), base " << s.partitionBase << ", " << s.sectorsPerCluster
             << " sectors/" << s.bytesPerCluster << " bytes per cluster, first data " << s.firstDataSector
             << ", cluster base " << s.clusterBase << ", root " << s.rootDirSector << "/" << s.rootCluster
             << ", last cluster " << s.lastCluster << ", last sector " << s.lastSector << ", volume "
             << s.volumeSectors << ", boot at " << s.bootSectorPosition << ", free " << s.freeClusterCount
             << ", FAT " << s.fatBytes << " bytes/" << s.fatEntries << " entries (" << s.fat.size()
             << " loaded), map " << s.allocationMapBytes << " bytes}";
}

// Each partition of a partition list has its own settings record, which the
// mount marks damaged when it falls back to a raw layout (the extended
// partition): sharing one would carry that mark to the next partition.
class OwnDriveSettings {
 public:
  OwnDriveSettings() : previous_(setCurrentDriveSettings(testDisk().volume, &settings_)) {}
  ~OwnDriveSettings() { setCurrentDriveSettings(testDisk().volume, previous_); }
  OwnDriveSettings(const OwnDriveSettings&) = delete;
  OwnDriveSettings& operator=(const OwnDriveSettings&) = delete;

 private:
  DriveSettings settings_;
  DriveSettings* previous_;
};

MountSnapshot mountAndSnapshot(const std::u16string& image, const PartitionRow& row) {
  const OwnDriveSettings settings;
  VolumeTarget target;
  target.imagePath = image;
  target.startSector = row.startSector;
  target.sectorCount = row.sectorCount;
  MountSnapshot s;
  s.mounted = mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted;
  s.state = testDisk().source.sourceState();
  s.recordKind = target.fsKind;
  const MountedVolume& v = testDisk().volume;
  s.fsKind = v.fsKind;
  s.partitionBase = testDisk().source.partitionBase();
  s.sectorsPerCluster = v.sectorsPerCluster;
  s.bytesPerCluster = v.bytesPerCluster;
  s.firstDataSector = v.firstDataSector;
  s.clusterBase = v.clusterBase;
  s.rootDirSector = v.rootDirSector;
  s.rootCluster = v.rootCluster;
  s.lastCluster = v.lastCluster;
  s.lastSector = v.lastSector;
  s.volumeSectors = v.volumeSectors;
  s.bootSectorPosition = v.bootSectorPosition;
  s.freeClusterCount = v.freeClusterCount;
  s.fatBytes = v.fatBytes;
  s.fatEntries = v.fatEntries;
  s.allocationMapBytes = v.allocationMap.byteSize();
  s.bootSector = v.bootSector;
  const auto fat = v.fat.bytes();
  s.fat.assign(fat.begin(), fat.begin() + std::min<std::size_t>(fat.size(), v.fatBytes));
  testDisk().source.closeSource();
  return s;
}

// The whole disk as sectors, mounted without a volume (base 0, as large as
// the source) and read `chunkSectors` at a time in the order `order` gives
// chunk numbers; the last chunk is cut at the disk's end. Empty when the
// mount or a read fails (the failure is recorded).
std::optional<std::vector<std::byte>> readWholeDisk(const std::u16string& image, std::uint32_t chunkSectors,
                                                    const std::vector<std::uint64_t>& order = {}) {
  if (!mountVolume(testDisk().volume, {.where = {.imagePath = image}, .load = MountLoad::kindOnly}).mounted) {
    ADD_FAILURE() << "the whole disk does not mount";
    return std::nullopt;
  }
  const std::uint64_t sectors = testDisk().source.sourceSectorCount();
  if (sectors == noSector || sectors == 0) {
    ADD_FAILURE() << "the source tells no size";
    return std::nullopt;
  }
  const std::uint64_t chunks = (sectors + chunkSectors - 1) / chunkSectors;
  std::vector<std::uint64_t> sequence = order;
  if (sequence.empty()) {
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) sequence.push_back(chunk);
  }
  std::vector<std::byte> disk(static_cast<std::size_t>(sectors) * 512);
  for (const std::uint64_t chunk : sequence) {
    const std::uint64_t lba = chunk * chunkSectors;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSectors, sectors - lba));
    const std::span<std::byte> slot(disk.data() + lba * 512, std::size_t{count} * 512);
    SectorReadInfo info;
    if (testDisk().source.readSectors(lba, slot, count, &info) != ReadOutcome::read || info.sectorsValid != count) {
      ADD_FAILURE() << "reading " << count << " sectors at " << lba << " failed (" << info.sectorsValid
                    << " valid)";
      return std::nullopt;
    }
  }
  testDisk().source.closeSource();
  return disk;
}

// The first sector where two disks differ, for a message that points at it.
std::string firstDifference(const std::vector<std::byte>& a, const std::vector<std::byte>& b) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first;
  if (at == a.end()) return "none";
  return "first at sector " + std::to_string((at - a.begin()) / 512);
}

class VmdkSubformatTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  std::string subformat = GetParam();
  std::u16string vmdk = vmdkPath(subformat);
  ScopedVmdkLibrary installed{vixDiskLibrary()};
};

TEST_P(VmdkSubformatTest, IsClassifiedAsAVirtualDiskOfTheRawDisksSize) {
  EXPECT_EQ(classifyImageFile(testDisk().source, vmdk), imageIsVmdk);
  const auto rows = vmdkTruthRows();
  const auto row =
      std::find_if(rows.begin(), rows.end(), [&](const VmdkTruthRow& r) { return r.subformat == subformat; });
  ASSERT_NE(row, rows.end());
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = vmdk}, .load = MountLoad::kindOnly}).mounted);
  EXPECT_EQ(testDisk().source.sourceState(), SourceState::vmdk);
  EXPECT_EQ(testDisk().source.sourceSectorCount() * 512, row->rawBytes);
}

TEST_P(VmdkSubformatTest, EveryPartitionMountsAsOnTheRawDisk) {
  const std::vector<PartitionRow> rows = partitionRows(diskFixture);
  ASSERT_FALSE(rows.empty());
  std::size_t fileSystems = 0;
  for (const PartitionRow& row : rows) {
    SCOPED_TRACE("partition " + std::to_string(row.index) + " (" + row.fs + ")");
    const MountSnapshot expected = mountAndSnapshot(rawPath(), row);
    const MountSnapshot actual = mountAndSnapshot(vmdk, row);
    EXPECT_EQ(expected.state, SourceState::device);
    EXPECT_EQ(actual.state, SourceState::vmdk);
    EXPECT_TRUE(actual.comparable() == expected.comparable()) << "raw disk " << expected << "\nVMDK     " << actual;
    if (row.fs == "-") continue;
    // A partition the raw disk cannot mount would make the comparison
    // vacuous.
    ASSERT_TRUE(expected.mounted);
    EXPECT_NE(expected.fsKind, FsKind::unrecognised);
    EXPECT_FALSE(expected.fat.empty()) << "the FAT was not loaded";
    ++fileSystems;
  }
  EXPECT_EQ(fileSystems, 3u) << "the fixture's three FAT volumes";
}

TEST_P(VmdkSubformatTest, EverySectorReadsAsOnTheRawDisk) {
  // 1000 sectors: chunks that straddle grains and tables of every sparse
  // layout, and a short last chunk at the disk's end.
  constexpr std::uint32_t chunkSectors = 1000;
  const auto expected = readWholeDisk(rawPath(), chunkSectors);
  ASSERT_TRUE(expected.has_value());
  const auto actual = readWholeDisk(vmdk, chunkSectors);
  ASSERT_TRUE(actual.has_value());
  EXPECT_TRUE(*actual == *expected) << "differences: " << firstDifference(*actual, *expected);
}

TEST_P(VmdkSubformatTest, ReadsOutOfOrderAgreeWithTheRawDisk) {
  // Small odd-sized chunks visited by a stride that wraps round the disk:
  // each read lands far from the one before, so a cached grain or table
  // kept for the wrong place shows up.
  constexpr std::uint32_t chunkSectors = 77;
  const auto expected = readWholeDisk(rawPath(), chunkSectors);
  ASSERT_TRUE(expected.has_value());
  const std::uint64_t chunks = (expected->size() / 512 + chunkSectors - 1) / chunkSectors;
  constexpr std::uint64_t stride = 101;  // prime, and no divisor of the chunk count
  ASSERT_NE(chunks % stride, 0u);
  std::vector<std::uint64_t> order;
  for (std::uint64_t i = 0; i < chunks; ++i) order.push_back(i * stride % chunks);
  ASSERT_EQ(std::set<std::uint64_t>(order.begin(), order.end()).size(), chunks) << "every chunk once";
  const auto actual = readWholeDisk(vmdk, chunkSectors, order);
  ASSERT_TRUE(actual.has_value());
  EXPECT_TRUE(*actual == *expected) << "differences: " << firstDifference(*actual, *expected);
}

INSTANTIATE_TEST_SUITE_P(EveryVmdkSubformat, VmdkSubformatTest, ::testing::ValuesIn(subformats),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST(VmdkSubformatList, CoversEveryVmdkOfTheDiskFixture) {
  std::set<std::string> listed;
  for (const VmdkTruthRow& row : vmdkTruthRows()) listed.insert(row.subformat);
  EXPECT_EQ(listed, std::set<std::string>(subformats.begin(), subformats.end()));
}

}  // namespace
}  // namespace orvicel::test
