/*
 * Recognises an exFAT boot sector and derives its geometry, rejecting any sector whose fields
 * contradict each other or do not fit inside the volume.
 */
#include "filesystems/exfat/exfat_boot_sector.h"

#include <algorithm>

#include "disk/boot_sector.h"

namespace orvicel {

bool hasExfatSignature(std::span<const std::uint8_t> sector) {
  return sector.size() >= 512 && bootSectorHasText(sector, 3, "EXFAT");
}

std::optional<ExfatBootGeometry> parseExfatBootSector(std::span<const std::uint8_t> sector) {
  if (!hasExfatSignature(sector)) return std::nullopt;
  ExfatBootGeometry g;
  const std::uint8_t sectorShift = sector[0x6C];
  const std::uint8_t clusterShift = sector[0x6D];
  g.fatCount = sector[0x6E];
  // Sector sizes run from 512 to 4096 bytes and a cluster may not exceed 2^25 bytes: with 512-byte
  // sectors, clusterShift tops out at 16.
  if (sectorShift < 9 || sectorShift > 12 || clusterShift > 25 - sectorShift) return std::nullopt;
  if (g.fatCount < 1 || g.fatCount > 2) return std::nullopt;
  g.bytesPerSector = std::uint32_t{1} << sectorShift;
  g.sectorsPerCluster = std::uint32_t{1} << clusterShift;
  g.volumeSectors = bootSectorField<std::uint64_t>(sector, 0x48);
  const std::uint32_t fatOffset = bootSectorField<std::uint32_t>(sector, 0x50);
  g.fatSectors = bootSectorField<std::uint32_t>(sector, 0x54);
  g.clusterHeapOffset = bootSectorField<std::uint32_t>(sector, 0x58);
  g.clusterCount = bootSectorField<std::uint32_t>(sector, 0x5C);
  g.rootCluster = bootSectorField<std::uint32_t>(sector, 0x60);

  // 24 sectors is the two boot regions of twelve each.
  if (fatOffset < 24 || g.fatSectors == 0) return std::nullopt;
  const std::uint64_t fatBytes = std::uint64_t{g.fatSectors} * g.bytesPerSector;
  if (fatBytes > maxFatBytes) return std::nullopt;
  g.fatBytes = static_cast<std::uint32_t>(fatBytes);
  g.fatEntries = g.fatBytes / 4;
  const std::uint64_t fatsEnd = fatOffset + std::uint64_t{g.fatCount} * g.fatSectors;
  if (g.clusterHeapOffset < fatsEnd) return std::nullopt;
  if (g.clusterCount == 0 || g.clusterCount > 0xFFFFFFF5u) return std::nullopt;
  // The heap must lie inside the volume.
  const std::uint64_t heapSectors = std::uint64_t{g.clusterCount} * g.sectorsPerCluster;
  // Subtracting rather than adding heapSectors to the offset keeps the comparison from
  // overflowing.
  if (g.volumeSectors < g.clusterHeapOffset || g.volumeSectors - g.clusterHeapOffset < heapSectors) {
    return std::nullopt;
  }
  // With two FATs, the second one's start is taken.
  g.fatStart = fatOffset + (g.fatCount == 2 ? std::uint64_t{g.fatSectors} : 0);
  if (g.fatEntries < 3) return std::nullopt;
  // Clusters are numbered from 2, so clusterCount 1000 ends at 1001, unless the FAT holds fewer
  // entries: 512 entries end it at 511.
  g.lastCluster = std::min<std::uint64_t>(std::uint64_t{g.clusterCount} + 1, g.fatEntries - std::uint64_t{1});
  if (g.rootCluster < 2 || g.rootCluster > g.lastCluster) return std::nullopt;
  return g;
}

}  // namespace orvicel
