// Reading a volume's geometry from its boot sector. Every field is hostile:
// each parser checks what it uses (sector and cluster sizes powers of two
// in range, no zero divisors, shift counts in range, tables inside the
// volume) and gives nothing rather than a geometry that would make a reader
// divide by zero, shift too far or read outside the volume.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disk/fs_kind.h"

namespace orvicel {

// The kind a boot sector names, by its signature strings; the first match
// wins: "EXFAT" at 3, "FAT32" at 82, "FAT12" at 54, "FAT16" at 54, "NTFS"
// at 3. none when the sector is shorter than 512 bytes or names nothing.
FsKind bootSectorKind(std::span<const std::uint8_t> sector);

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

// FAT12, FAT16 or FAT32 as `kind` says.
std::optional<FatBootGeometry> parseFatBootSector(std::span<const std::uint8_t> sector, FsKind kind);

struct ExfatBootGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t fatCount = 0;
  std::uint64_t fatStart = 0;  // of the copy used: the second when there are two
  std::uint32_t fatSectors = 0;
  std::uint32_t fatBytes = 0;
  std::uint32_t fatEntries = 0;
  std::uint64_t clusterHeapOffset = 0;
  std::uint32_t clusterCount = 0;
  std::uint32_t rootCluster = 0;
  std::uint64_t volumeSectors = 0;
  std::uint64_t lastCluster = 0;  // clusterCount + 1, never beyond the FAT
};

std::optional<ExfatBootGeometry> parseExfatBootSector(std::span<const std::uint8_t> sector);

struct NtfsBootGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint64_t volumeSectors = 0;
  std::uint64_t mftCluster = 0;
  std::uint64_t mftMirrCluster = 0;
  std::uint32_t recordBytes = 0;
  std::uint32_t recordSectors = 0;
  std::uint32_t recordsPerCluster = 0;  // 0 when a record spans clusters
  std::uint64_t lastCluster = 0;
};

std::optional<NtfsBootGeometry> parseNtfsBootSector(std::span<const std::uint8_t> sector);

// The format's usual sectors per cluster for a volume of `sectors` sectors
// of `bytesPerSector` bytes (the size thresholds are in bytes).
std::uint32_t defaultSectorsPerCluster(std::uint64_t sectors, FsKind kind, std::uint32_t bytesPerSector = 512);

// Power of two in [512, 4096].
constexpr bool isValidSectorSize(std::uint64_t bytes) {
  return bytes >= 512 && bytes <= 4096 && (bytes & (bytes - 1)) == 0;
}

}  // namespace orvicel
