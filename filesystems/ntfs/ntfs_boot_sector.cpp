/*
 * Reads the geometry out of an NTFS boot sector, and gives the format's usual cluster size for a
 * volume of a given size. parseNtfsBootSector checks the signature and then each field in turn,
 * and returns nothing at the first one out of range. A geometry it returns therefore has a sector
 * size that passes isValidSectorSize, a cluster within maxClusterBytes, at least two clusters,
 * both MFT clusters on the volume, and a record size of whole sectors no larger than 64 KiB.
 */
#include "filesystems/ntfs/ntfs_boot_sector.h"

#include <algorithm>

#include "disk/boot_sector.h"

namespace orvicel {

bool hasNtfsSignature(std::span<const std::uint8_t> sector) {
  return sector.size() >= 512 && bootSectorHasText(sector, 3, "NTFS");
}

std::optional<NtfsBootGeometry> parseNtfsBootSector(std::span<const std::uint8_t> sector) {
  if (!hasNtfsSignature(sector)) return std::nullopt;
  NtfsBootGeometry g;
  g.bytesPerSector = bootSectorField<std::uint16_t>(sector, 11);
  if (!isValidSectorSize(g.bytesPerSector)) return std::nullopt;
  const std::uint8_t clusterCode = sector[13];
  // Codes up to 0x80 are the sector count itself: a code of 8 gives 8 sectors per cluster.
  if (clusterCode <= 0x80) {
    if (!isPowerOfTwo(clusterCode)) return std::nullopt;
    g.sectorsPerCluster = clusterCode;
  } else {
    // Big clusters: 2^(256 - code) sectors.
    const unsigned shift = 256u - clusterCode;
    // A code of 0xF4 gives shift 12, so 4096 sectors per cluster. Shifts above 21 are refused
    // before the shift is made.
    if (shift > 21) return std::nullopt;
    g.sectorsPerCluster = std::uint32_t{1} << shift;
  }
  const std::uint64_t clusterBytes = std::uint64_t{g.sectorsPerCluster} * g.bytesPerSector;
  if (clusterBytes > maxClusterBytes) return std::nullopt;
  g.volumeSectors = bootSectorField<std::uint64_t>(sector, 40);
  // Only whole clusters count, so a partial cluster at the end is dropped. lastCluster is the
  // highest whole cluster's number.
  const std::uint64_t clusters = g.volumeSectors / g.sectorsPerCluster;
  if (clusters < 2) return std::nullopt;
  g.lastCluster = clusters - 1;
  g.mftCluster = bootSectorField<std::uint64_t>(sector, 48);
  g.mftMirrCluster = bootSectorField<std::uint64_t>(sector, 56);
  if (g.mftCluster > g.lastCluster || g.mftMirrCluster > g.lastCluster) return std::nullopt;

  // The byte is read as signed. A negative code gives 2^(-code) bytes: 0xF6 is -10, which gives
  // 1024. A positive code counts clusters, and a code of 0 yields 0 bytes, which the size check
  // below refuses.
  const auto recordCode = static_cast<std::int8_t>(sector[64]);
  std::uint64_t recordBytes = 0;
  if (recordCode < 0) {
    const int shift = -recordCode;
    if (shift < 9 || shift > 16) return std::nullopt;
    recordBytes = std::uint64_t{1} << shift;
  } else {
    recordBytes = static_cast<std::uint64_t>(recordCode) * clusterBytes;
  }
  if (recordBytes < g.bytesPerSector || recordBytes > 65536 || recordBytes % g.bytesPerSector != 0) {
    return std::nullopt;
  }
  g.recordBytes = static_cast<std::uint32_t>(recordBytes);
  g.recordSectors = g.recordBytes / g.bytesPerSector;
  // This is 0 when a record is larger than a cluster, for example 1024-byte records on 512-byte
  // clusters.
  g.recordsPerCluster = static_cast<std::uint32_t>(clusterBytes / g.recordBytes);
  return g;
}

std::uint32_t ntfsDefaultSectorsPerCluster(std::uint64_t bytes, std::uint32_t bytesPerSector) {
  constexpr std::uint64_t TiB = std::uint64_t{1} << 40;
  std::uint32_t clusterBytes = 4096;
  // The thresholds are exclusive: exactly 16 TiB still gets 4096-byte clusters.
  if (bytes > 128 * TiB) clusterBytes = 65536;
  else if (bytes > 64 * TiB) clusterBytes = 32768;
  else if (bytes > 32 * TiB) clusterBytes = 16384;
  else if (bytes > 16 * TiB) clusterBytes = 8192;
  // The result is at least one sector, even when a sector is larger than the chosen cluster size.
  return std::max<std::uint32_t>(1, clusterBytes / bytesPerSector);
}

}  // namespace orvicel
