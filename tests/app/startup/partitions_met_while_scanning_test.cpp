// A disk whose partition table was wiped, scanned for files as a whole:
// the NTFS volume on it is met by the carving walk (its boot sector, and
// the backup at its end) and told once, at its place on the disk, forward
// and backwards; the FAT32 and exFAT volumes beside it are not NTFS and
// are not told. Met again as one of the disk's own volumes, it is not told.
#include "scan/partition_search/partitions_met_while_scanning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/startup/program_wiring.h"
#include "app/startup/volume_deep_scan.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "scan/partition_search/found_partition_list.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Where tools put the NTFS volume of the fixture (make-search-disks.sh).
constexpr std::uint64_t ntfsStart = 71'680;

class RecordingFoundPartitions final : public FoundPartitionEvents {
 public:
  void partitionFound(const VolumeRecord& record) override { found.push_back(record); }
  std::vector<VolumeRecord> found;
};

class SilentCarving final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType&, bool) override {}
};

std::vector<VolumeRecord> scanWholeDisk(bool backwards, std::vector<VolumeRecord> tableVolumes = {}) {
  const ProgramWiring wiring;
  const std::u16string image = test::toUtf16(test::fixtureImage("search-mbr-zeroed"));
  SourceWithVolume disk;
  EXPECT_EQ(disk.source.allocSectorBuffers(), BufferAllocation::allocated);
  // Nothing at sector 0 names a file system: the disk mounts as a plain
  // run of sectors, as a whole disk scanned for files does.
  mountVolume(disk.volume, {.where = {.imagePath = image}});
  Exploration exploration;
  RecordingFoundPartitions told;
  PartitionsMetWhileScanning partitions(
      {.source = disk.source,
       .diskIndex = ~std::uint32_t{0},
       .imagePath = image,
       .volumeSectorBytes = 512,
       .tableVolumes = std::move(tableVolumes)},
      told);
  test::QuietDeepScanEvents events;
  SilentCarving carving;
  std::optional<ReverseScanStart> reverse;
  if (backwards) reverse = ReverseScanStart{};
  const std::optional<DeepScanEnd> end = runVolumeDeepScan({.wiring = wiring,
                                                            .volume = disk.volume,
                                                            .exploration = exploration,
                                                            .checks = test::noContentChecks(),
                                                            .events = events,
                                                            .carveEvents = carving,
                                                            .start = {},
                                                            .startSector = 0,
                                                            .reverse = reverse,
                                                            .partitions = &partitions});
  EXPECT_EQ(end, DeepScanEnd::finished);
  disk.source.closeSource();
  return told.found;
}

TEST(PartitionsMetWhileScanning, TheNtfsVolumeOfADiskWithoutItsTableIsToldOnceAtItsPlace) {
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forward");
    const std::vector<VolumeRecord> found = scanWholeDisk(backwards);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].startSector.get(), ntfsStart);
    EXPECT_EQ(found[0].fileSystemName.get(), u"NTFS");
    EXPECT_EQ(found[0].displayLabel.get(), u"MBR-NTFS") << "probed on the disk";
    EXPECT_EQ(found[0].damaged.get(), 0u);
  }
}

TEST(PartitionsMetWhileScanning, AVolumeTheDisksTablesGiveIsNotToldAgain) {
  const std::vector<VolumeRecord> first = scanWholeDisk(false);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(scanWholeDisk(false, first).empty());
}

TEST(AddFoundPartitionUnique, AddsAVolumeOnceAndNoneTheDiskHoldsOrPastTheListsRoom) {
  VolumeRecord ntfs;
  ntfs.startSector.set(2048);
  ntfs.sectorCount.set(20'000);
  ntfs.fileSystemName.set(u"NTFS");
  VolumeRecord smaller = ntfs;
  smaller.sectorCount.set(10'000);
  VolumeRecord fat = ntfs;
  fat.fileSystemName.set(u"FAT32");

  std::vector<VolumeRecord> found;
  EXPECT_TRUE(addFoundPartitionUnique(found, {}, ntfs));
  EXPECT_FALSE(addFoundPartitionUnique(found, {}, ntfs)) << "already found";
  EXPECT_TRUE(addFoundPartitionUnique(found, {}, smaller)) << "another size is another volume";
  const std::vector<VolumeRecord> disk{fat};
  EXPECT_FALSE(addFoundPartitionUnique(found, disk, fat)) << "one of the disk's own volumes";
  EXPECT_EQ(found.size(), 2u);

  std::vector<VolumeRecord> full(FoundPartitionList::capacity);
  EXPECT_FALSE(addFoundPartitionUnique(full, {}, fat));
  EXPECT_EQ(full.size(), FoundPartitionList::capacity);
}

}  // namespace
}  // namespace orvicel
