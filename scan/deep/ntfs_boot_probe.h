// Before a scan's first run: the sectors the start-up read just before the
// explored partition may hold the boot sector of an NTFS volume that a
// repartitioning left behind (or the backup at the end of one). Each such
// volume is handed to the found partitions, counted from the disk's start.
#pragma once

#include <cstdint>
#include <span>

#include "disk/disk_source.h"
#include "filesystems/ntfs/ntfs_partition_find.h"

namespace orvicel {

struct PrecedingSectors {
  std::uint64_t firstSector = 0;  // on the disk
  std::uint32_t bytesPerSector = 512;
  std::span<const std::uint8_t> bytes;  // whole sectors; empty when none were read
};

struct NtfsBootProbe {
  PrecedingSectors sectors;
  FoundPartitions& found;
};

struct SectorRange {
  std::uint64_t first = 0;
  std::uint32_t count = 0;
};

// The sectors read before a partition that starts at `partitionStart` on
// its disk: as many as `bufferSectors` just before it, but never sector 0
// (a partition at sector 40 gives sectors 1 to 39; one at 0 or 1 none).
SectorRange precedingSectorRange(std::uint64_t partitionStart, std::uint32_t bufferSectors);

// Reads those sectors of the disk (numbered from its first sector,
// whatever volume is attached) into `buffer`, which decides how many fit.
// Nothing when none precede the partition or the read failed.
PrecedingSectors readPrecedingSectors(DiskSource& disk, std::uint64_t partitionStart, std::span<std::uint8_t> buffer);

// Nothing is read: a boot sector in the last sector of the range has no
// next sector to tell it from a backup and is passed over.
void probeSectorsForNtfsBoot(const NtfsBootProbe& probe);

}  // namespace orvicel
