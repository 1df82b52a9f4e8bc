// The FAT12, FAT16 and FAT32 boot sector: its signatures, its geometry and
// the format's usual cluster sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disk/fs_kind.h"

namespace orvicel {

// The highest cluster number FAT32 gives data; the values above it mark bad
// clusters and chain ends.
inline constexpr std::uint64_t fat32LastDataCluster = 0x0FFFFFF6;

struct FatBootGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t fatCount = 0;
  std::uint32_t fatSectors = 0;  // of one copy
  std::uint32_t rootEntries = 0;
  std::uint64_t totalSectors = 0;
  // The copy the mount reads: the second when there are two or more (the
  // first is the one a damaged system overwrote last).
  std::uint64_t fatStart = 0;
  std::uint32_t fatBytes = 0;
  std::uint32_t fatEntries = 0;  // FAT12: bytes x 2 / 3; FAT16: bytes / 2; FAT32: bytes / 4
  std::uint64_t rootDirSector = 0;  // FAT12/16: the root folder; FAT32: the sector after the FATs
  std::uint32_t rootCluster = 1;    // FAT32: from the boot sector
  std::uint64_t firstDataSector = 0;
  std::uint64_t lastCluster = 0;  // never beyond the FAT's last entry
};

// The FAT kind a boot sector names: "FAT32" at 82, else "FAT12" or "FAT16"
// at 54; none when it names none (or is shorter than 512 bytes).
FsKind fatBootSectorKind(std::span<const std::uint8_t> sector);

// FAT12, FAT16 or FAT32 as `kind` says.
std::optional<FatBootGeometry> parseFatBootSector(std::span<const std::uint8_t> sector, FsKind kind);
inline std::optional<FatBootGeometry> parseFat32BootSector(std::span<const std::uint8_t> sector) {
  return parseFatBootSector(sector, FsKind::fat32);
}

// The format's usual sectors per cluster for a FAT volume of `bytes` bytes.
std::uint32_t fatDefaultSectorsPerCluster(std::uint64_t bytes, FsKind kind);

}  // namespace orvicel
