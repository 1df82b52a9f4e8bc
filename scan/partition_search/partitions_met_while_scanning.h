// NTFS volumes a scan of files meets on its way: a boot sector (or the
// backup at a volume's end) that the carving walk passes over, or one in
// the sectors before the explored partition. Each is looked at on the
// whole disk, checked like the partition search's finds, and told once to
// whoever keeps the found partitions, which the user can then explore.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "disk/partitions/source_sectors.h"
#include "disk/volume_record.h"
#include "filesystems/ntfs/ntfs_partition_find.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {

class FoundPartitionEvents {
 public:
  virtual ~FoundPartitionEvents() = default;
  // On the scan thread: hands the record over, never waits for a window.
  virtual void partitionFound(const VolumeRecord& record) = 0;
};

struct ScannedDisk {
  DiskSource& source;
  // The disk's number, or all ones for an image, whose path is given.
  std::uint32_t diskIndex = ~std::uint32_t{0};
  std::u16string imagePath;
  // The volume's sectors, which the carving walk counts in.
  std::uint32_t volumeSectorBytes = 512;
  // The volumes the disk's tables give: met again, they are not told.
  std::vector<VolumeRecord> tableVolumes;
};

class PartitionsMetWhileScanning final : public FoundPartitions {
 public:
  PartitionsMetWhileScanning(ScannedDisk disk, FoundPartitionEvents& events);

  void ntfsPartitionFound(const NtfsPartitionFind& find, bool physicalPosition) override;

 private:
  // The record of the volume at disk sector `start`, checked; none when
  // neither it nor the start rounded down to a track passes the check.
  std::optional<VolumeRecord> checkedRecord(const NtfsPartitionFind& find, std::uint64_t start);
  VolumeRecord recordAt(const NtfsPartitionFind& find, std::uint64_t start);

  ScannedDisk disk_;
  FoundPartitionEvents& events_;
  SourceSectors sectors_;
  VolumeProbe probe_;
  // Where the explored volume begins on the disk, in the disk's sectors.
  std::uint64_t volumeBase_;
  std::vector<VolumeRecord> told_;
};

}  // namespace orvicel
