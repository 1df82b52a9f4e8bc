// The exFAT boot sector: its signature and its geometry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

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

// "EXFAT" at 3, in a sector of at least 512 bytes.
bool hasExfatSignature(std::span<const std::uint8_t> sector);

std::optional<ExfatBootGeometry> parseExfatBootSector(std::span<const std::uint8_t> sector);

}  // namespace orvicel
