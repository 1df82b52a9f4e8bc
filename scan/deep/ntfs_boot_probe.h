// Before a scan's first run: the sectors the start-up read just before the
// explored partition may hold the boot sector of an NTFS volume that a
// repartitioning left behind (or the backup at the end of one). Each such
// volume is handed to the found partitions, counted from the disk's start.
#pragma once

#include <cstdint>
#include <span>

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

// Nothing is read: a boot sector in the last sector of the range has no
// next sector to tell it from a backup and is passed over.
void probeSectorsForNtfsBoot(const NtfsBootProbe& probe);

}  // namespace orvicel
