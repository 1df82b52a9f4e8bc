// Whether a partition the search found still holds the structures its
// boot sector promises: an NTFS volume its first MFT record, a FAT32 volume
// plausible entries at the start of its root folder. Other file systems are
// not examined. A find that fails is listed all the same, marked damaged
// (its data was overwritten, or the boot sector is a stale copy).
#pragma once

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"

namespace orvicel {

struct FoundPartitionCheck {
  bool examined = false;  // the file system is one this check looks into
  bool plausible = true;
};

FoundPartitionCheck checkFoundPartition(DiskSectors& disk, const VolumeRecord& record);

// The record of an NTFS volume known only by its place and size (its first
// boot sector gone or unreadable): no label but "NO NAME".
VolumeRecord unnamedNtfsRecord(std::uint32_t diskIndex, std::uint64_t start, std::uint64_t sectors,
                               std::uint32_t bytesPerSector);

// NTFS counts its sectors without the backup boot sector behind them; the
// partition that holds the volume holds that sector too: an NTFS record
// whose backup stands there counts it.
void countNtfsBackupIn(DiskSectors& disk, VolumeRecord& record);

}  // namespace orvicel
