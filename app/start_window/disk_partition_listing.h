// The rows one disk (a physical drive or an image) gives the start window:
// the volumes its partition tables list, then volumes found by probing the
// sectors where a disk's first volume usually starts, each new one listed
// once. What the tables no longer describe (volumes behind the last listed
// partition, the rows a lost-partition search rebuilds, damaged boot
// sectors) is gathered for the partition repair, which the window offers.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/start_window/drive_tables.h"
#include "disk/drives/drive_classification.h"
#include "disk/partitions/rebuilt_table.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {

struct DiskPartitionListing {
  std::size_t rowsAdded = 0;
  // Volumes found right behind the last listed partition.
  std::vector<VolumeRecord> trailingVolumes;
  // Volumes the lost-partition search found where no table row starts.
  std::vector<VolumeRecord> lostVolumes;
  // Volumes whose boot sector is damaged and stood in for by its copy.
  std::vector<VolumeRecord> damagedBoots;
  // Rebuilt rows that no primary entry of the disk's MBR already names.
  std::vector<RebuiltPartitionEntry> rebuiltRows;
  bool damagedBootFound = false;

  // What the partition repair offers for this disk: the volumes with a
  // damaged boot record, the lost ones and those behind the last listed
  // partition, once each, by their start.
  std::vector<VolumeRecord> repairCandidates() const;
  // Whether the partition repair has something to offer for this disk.
  bool repairWorthOffering() const { return !repairCandidates().empty(); }
};

// The sectors at which a disk's first volume usually starts, in the order
// they are probed.
inline constexpr std::uint64_t usualVolumeStarts[] = {6, 256, 63, 1024, 2048, 33024, 32768, 67584, 264192, 128, 512};

// Lists the disk that `probe` reads into the tables. `imagePath`: the image
// the disk is read from, empty for a drive.
DiskPartitionListing listDiskPartitions(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath,
                                        DriveTables& tables);

}  // namespace orvicel
