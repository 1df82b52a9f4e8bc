/*
 * Reads FAT12, FAT16 and FAT32 boot sectors. The kind comes from the type text. For that kind, the
 * sector's fields become geometry: where the FATs, root folder and data area lie, how many entries
 * the FAT holds, and the last cluster. A field that fails a range check gives no geometry at all.
 * The usual sectors per cluster are chosen by volume size and kind.
 */
#include "filesystems/fat/fat_boot_sector.h"

#include <algorithm>

#include "disk/boot_sector.h"

namespace orvicel {

FsKind fatBootSectorKind(std::span<const std::uint8_t> sector) {
  if (sector.size() < 512) return FsKind::none;
  if (bootSectorHasText(sector, 82, "FAT32")) return FsKind::fat32;
  if (bootSectorHasText(sector, 54, "FAT12")) return FsKind::fat12;
  if (bootSectorHasText(sector, 54, "FAT16")) return FsKind::fat16;
  return FsKind::none;
}

std::optional<FatBootGeometry> parseFatBootSector(std::span<const std::uint8_t> sector, FsKind kind) {
  if (sector.size() < 512 || !isFatChainKind(kind)) return std::nullopt;
  auto field16 = [&](std::size_t offset) { return bootSectorField<std::uint16_t>(sector, offset); };
  auto field32 = [&](std::size_t offset) { return bootSectorField<std::uint32_t>(sector, offset); };
  FatBootGeometry g;
  g.bytesPerSector = field16(11);
  g.sectorsPerCluster = sector[13];
  g.reservedSectors = field16(14);
  g.fatCount = sector[16];
  g.rootEntries = field16(17);
  const std::uint16_t totalSmall = field16(19);
  const std::uint32_t totalLarge = field32(32);
  // The 16-bit total wins when it is non-zero; only a zero sends the reader to the 32-bit total at
  // byte 32.
  g.totalSectors = totalSmall != 0 ? totalSmall : totalLarge;
  if (kind == FsKind::fat32) {
    g.fatSectors = field32(36);
    // A FAT32 sector whose 32-bit FAT size is zero falls back to the 16-bit field at byte 22.
    if (g.fatSectors == 0) g.fatSectors = field16(22);
    g.rootCluster = field32(44);
  } else {
    g.fatSectors = field16(22);
    g.rootCluster = 1;
  }
  if (!isValidSectorSize(g.bytesPerSector) || !isPowerOfTwo(g.sectorsPerCluster)) return std::nullopt;
  if (std::uint64_t{g.sectorsPerCluster} * g.bytesPerSector > maxClusterBytes) return std::nullopt;
  // Accepts at least one reserved sector, 1..4 FAT copies, and a FAT of at least one sector.
  if (g.reservedSectors == 0 || g.fatCount == 0 || g.fatCount > 4 || g.fatSectors == 0) return std::nullopt;
  const std::uint64_t fatBytes = std::uint64_t{g.fatSectors} * g.bytesPerSector;
  if (fatBytes > maxFatBytes) return std::nullopt;
  g.fatBytes = static_cast<std::uint32_t>(fatBytes);

  const std::uint64_t fatsEnd = g.reservedSectors + std::uint64_t{g.fatCount} * g.fatSectors;
  // Root entries are 32 bytes each, rounded up to whole sectors. For example, 512 entries give
  // 16384 bytes, which is 32 sectors of 512 bytes. FAT32 normally has 0 entries here, so 0
  // sectors.
  const std::uint64_t rootSectors = (std::uint64_t{g.rootEntries} * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
  g.fatStart = g.reservedSectors + (g.fatCount >= 2 ? std::uint64_t{g.fatSectors} : 0);
  g.rootDirSector = fatsEnd;
  g.firstDataSector = fatsEnd + rootSectors;
  // At least one whole cluster after the tables.
  if (g.totalSectors < g.firstDataSector + g.sectorsPerCluster) return std::nullopt;

  std::uint64_t maxCluster = 0;
  switch (kind) {
    case FsKind::fat12:
      // FAT12 packs two 12-bit entries into three bytes. For example, a FAT of 9 sectors of 512
      // bytes (4608 bytes) holds 3072 entries.
      g.fatEntries = static_cast<std::uint32_t>(fatBytes * 2 / 3);
      maxCluster = 0xFF6;
      break;
    case FsKind::fat16:
      g.fatEntries = static_cast<std::uint32_t>(fatBytes / 2);
      maxCluster = 0xFFF6;
      break;
    default:
      g.fatEntries = static_cast<std::uint32_t>(fatBytes / 4);
      maxCluster = fat32LastDataCluster;
      break;
  }
  // Entries 0 and 1 are not clusters, so the FAT needs room for at least cluster 2.
  if (g.fatEntries < 3) return std::nullopt;
  // Gives the data area's whole clusters, numbered from 2. For example, total 20000, data start
  // 100 and 4 sectors per cluster give 19900 / 4 + 1 = 4976.
  g.lastCluster = (g.totalSectors - g.firstDataSector) / g.sectorsPerCluster + 1;
  // The last cluster is capped by the FAT's last entry and by the kind's highest data cluster.
  g.lastCluster = std::min<std::uint64_t>({g.lastCluster, g.fatEntries - std::uint64_t{1}, maxCluster});
  // FAT32's root cluster must be a real data cluster of this volume.
  if (kind == FsKind::fat32 && (g.rootCluster < 2 || g.rootCluster > g.lastCluster)) return std::nullopt;
  return g;
}

// Chooses by volume size. For example, a FAT32 volume of 100 MiB gets 2 sectors per cluster and
// one of 10 GiB gets 32; FAT12 always gets 8.
std::uint32_t fatDefaultSectorsPerCluster(std::uint64_t bytes, FsKind kind) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t GiB = MiB << 10;
  switch (kind) {
    case FsKind::fat12:
      return 8;
    case FsKind::fat16:
      if (bytes < 128 * MiB) return 4;
      if (bytes < 256 * MiB) return 8;
      if (bytes < 512 * MiB) return 16;
      if (bytes < GiB) return 32;
      if (bytes < 2 * GiB) return 64;
      return 128;
    default:
      if (bytes < 64 * MiB) return 1;
      if (bytes < 128 * MiB) return 2;
      if (bytes < 256 * MiB) return 4;
      if (bytes < 8 * GiB) return 8;
      return 32;
  }
}

}  // namespace orvicel
