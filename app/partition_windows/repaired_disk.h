// A whole disk opened for the partition repair or the restore of a backup
// file, on a source of its own: read-only while a plan is made or a backup
// taken, for writing (no other handle sharing it) while sectors are
// written. On a physical disk, the mounted volumes over the sectors a write
// changes are locked and dismounted while it writes. Closed again when the
// object goes.
#pragma once

#include <optional>
#include <string>

#include "app/partition_windows/found_partition_status.h"
#include "disk/source_with_volume.h"
#include "disk/volume_record.h"
#include "partition_repair/repair_access.h"

namespace orvicel {

class RepairedDisk {
 public:
  enum class Access { reading, writing };

  // `disk` is a start-window row of the whole disk; `name` how backup
  // files name it (the image's path, or the physical disk's name).
  RepairedDisk(const VolumeRecord& disk, std::u16string name, Access access);
  RepairedDisk(const RepairedDisk&) = delete;
  RepairedDisk& operator=(const RepairedDisk&) = delete;

  bool opened() const { return disk_.has_value(); }
  RepairDisk& disk() { return *disk_; }
  // Where a backup of this disk may not lie.
  RepairedDiskPlace place() const { return place_; }

 private:
  SourceWithVolume opened_;
  RepairedDiskPlace place_;
  SystemMountedVolumes volumes_;
  std::optional<SourceRepairDisk> disk_;
};

// The partitions the disk's table lists now, read on a source of its own;
// none when the disk cannot be opened.
std::optional<DiskTable> readTableOfDisk(const VolumeRecord& disk);

}  // namespace orvicel
