// An NTFS boot sector met on a disk is either the first sector of its
// volume or the backup copy in the volume's last sector; the two imply
// different volumes. Which one it is shows in the structures around it:
// the $MFT where the boot sector says it lies, and the other copy where it
// should stand. Only when neither tells (both gone) does the sector after
// it decide: boot-loader text follows a first sector, nothing a backup.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disk/partitions/sector_reader.h"

namespace orvicel {

struct NtfsBootRole {
  bool firstOfVolume = false;
  std::optional<std::uint64_t> backupOf;  // the start of the volume it is the backup of
};

// `pair` holds the sector at `at` and the next one. Neither when the sector
// is no NTFS boot sector with a usable geometry.
NtfsBootRole ntfsBootRole(DiskSectors& disk, std::uint64_t at, std::span<const std::uint8_t> pair);

}  // namespace orvicel
