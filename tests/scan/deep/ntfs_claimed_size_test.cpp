// An NTFS boot sector may claim far more sectors than its source holds.
// The volume's clusters end with the source, so that the deep scan's map
// stays the size of what can be read; and a map that cannot be had ends
// the scan at once instead of a walk that marks nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/little_endian.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "scan/deep/deep_scan.h"
#include "filesystems/ntfs/ntfs_free_space_inspector.h"
#include "scan/free_space_merge.h"
#include "scan/exploration.h"
#include "tests/core/allocation_faults.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

constexpr std::uint64_t imageBytes = 16 << 20;
constexpr std::uint64_t clusterBytes = 4096;
constexpr std::uint64_t imageClusters = imageBytes / clusterBytes;

class ReadsWithoutCarving final : public RawBufferScanner {
 public:
  std::uint64_t scanBuffer(std::uint64_t, std::span<const std::uint8_t> bytes) override { return bytes.size() / 512; }
  void finishScan() override {}
  std::uint64_t itemsListed() const override { return 0; }
};

// A copy of the 16 MiB fixture whose boot sector claims `totalSectors`.
std::filesystem::path imageClaiming(const ScratchFolder& folder, std::uint64_t totalSectors) {
  const std::filesystem::path copy = folder / "claimed.img";
  std::filesystem::copy_file(fixtureImage("ntfs"), copy);
  std::fstream image(copy, std::ios::in | std::ios::out | std::ios::binary);
  std::uint8_t field[8];
  storeLittleEndian<std::uint64_t>(field, totalSectors);
  image.seekp(40);
  image.write(reinterpret_cast<const char*>(field), sizeof field);
  return copy;
}

void mount(SourceWithVolume& disk, const std::filesystem::path& image) {
  ASSERT_EQ(disk.source.allocSectorBuffers(), BufferAllocation::allocated);
  ASSERT_TRUE(mountVolume(disk.volume, {.where = {.imagePath = toUtf16(image)}}).mounted);
  ASSERT_EQ(disk.volume.fsKind, FsKind::ntfs);
  ASSERT_EQ(disk.volume.bytesPerCluster, clusterBytes);
}

DeepScanEnd deepScan(SourceWithVolume& disk, Exploration& exploration) {
  NtfsFreeSpaceInspector inspector(disk.volume, exploration.results(),
                                   std::make_unique<ExplorationMftRecords>(exploration, nullptr));
  ReadsWithoutCarving carver;
  QuietDeepScanEvents events;
  DeepScanJob job{disk.volume, exploration.control, inspector, carver, events, {}, nullptr, 0, std::nullopt};
  return runDeepScan(job);
}

TEST(NtfsClaimedSize, ClustersEndWithTheSource) {
  ScratchFolder folder("ntfs-claimed-size");
  SourceWithVolume disk;
  // 2^40 sectors: 2^37 clusters, a 64 GiB map. Should the bound fail, the
  // map is refused here rather than taken from the machine.
  const AllocationFaults noHugeBlocks(AllocationFaults::Fail::aboveLimit, std::uint64_t{1} << 30);
  mount(disk, imageClaiming(folder, std::uint64_t{1} << 40));
  ASSERT_EQ(disk.volume.lastCluster, imageClusters - 1);
  EXPECT_LE(disk.volume.allocationMapBytes, imageClusters / 2 + 1);

  Exploration exploration;
  EXPECT_EQ(deepScan(disk, exploration), DeepScanEnd::finished);
  EXPECT_EQ(disk.volume.allocationMap.byteSize(), disk.volume.allocationMapBytes);
}

TEST(NtfsClaimedSize, ScanWithoutItsMapEndsAtOnceWithAWarning) {
  SourceWithVolume disk;
  mount(disk, fixtureImage("ntfs"));
  ASSERT_GT(disk.volume.allocationMapBytes, 64u);
  Exploration exploration;
  const WarningRecorder warnings;
  DeepScanEnd end = DeepScanEnd::finished;
  {
    const AllocationFaults noMap(AllocationFaults::Fail::aboveLimit, 64);
    end = deepScan(disk, exploration);
  }
  EXPECT_EQ(end, DeepScanEnd::nothingToScan);
  EXPECT_EQ(exploration.control.clustersPassed.load(), 0u);
  EXPECT_FALSE(warnings.warnings().empty());
}

}  // namespace
}  // namespace orvicel::test
