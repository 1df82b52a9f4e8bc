// The NTFS boot sector: its signature, its geometry and the format's usual
// cluster size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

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

// "NTFS" at 3, in a sector of at least 512 bytes.
bool hasNtfsSignature(std::span<const std::uint8_t> sector);

std::optional<NtfsBootGeometry> parseNtfsBootSector(std::span<const std::uint8_t> sector);

// The format's usual sectors per cluster for an NTFS volume of `bytes` bytes.
std::uint32_t ntfsDefaultSectorsPerCluster(std::uint64_t bytes, std::uint32_t bytesPerSector);

}  // namespace orvicel
