#include "disk/boot_sector.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/activity_table.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

// Largest FAT held in memory: a full FAT32 (2^28 entries of 4 bytes).
constexpr std::uint64_t maxFatBytes = std::uint64_t{1} << 30;
// Largest cluster accepted: 2 MiB (NTFS's limit, and far above FAT's).
constexpr std::uint64_t maxClusterBytes = std::uint64_t{2} << 20;

constexpr bool isPowerOfTwo(std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool hasText(std::span<const std::uint8_t> sector, std::size_t offset, const char* text) {
  const std::size_t length = std::strlen(text);
  return sector.size() >= offset + length && std::memcmp(sector.data() + offset, text, length) == 0;
}

template <typename T>
T field(std::span<const std::uint8_t> sector, std::size_t offset) {
  return loadLittleEndian<T>(sector.data() + offset);
}

}  // namespace

FsKind bootSectorKind(std::span<const std::uint8_t> sector) {
  if (sector.size() < 512) return FsKind::none;
  if (hasText(sector, 3, "EXFAT")) return FsKind::exfat;
  if (hasText(sector, 82, "FAT32")) return FsKind::fat32;
  if (hasText(sector, 54, "FAT12")) return FsKind::fat12;
  if (hasText(sector, 54, "FAT16")) return FsKind::fat16;
  if (hasText(sector, 3, "NTFS")) return FsKind::ntfs;
  return FsKind::none;
}

std::optional<FatBootGeometry> parseFatBootSector(std::span<const std::uint8_t> sector, FsKind kind) {
  if (sector.size() < 512 || !isFatChainKind(kind)) return std::nullopt;
  FatBootGeometry g;
  g.bytesPerSector = field<std::uint16_t>(sector, 11);
  g.sectorsPerCluster = sector[13];
  g.reservedSectors = field<std::uint16_t>(sector, 14);
  g.fatCount = sector[16];
  g.rootEntries = field<std::uint16_t>(sector, 17);
  const std::uint16_t totalSmall = field<std::uint16_t>(sector, 19);
  const std::uint32_t totalLarge = field<std::uint32_t>(sector, 32);
  g.totalSectors = totalSmall != 0 ? totalSmall : totalLarge;
  if (kind == FsKind::fat32) {
    g.fatSectors = field<std::uint32_t>(sector, 36);
    if (g.fatSectors == 0) g.fatSectors = field<std::uint16_t>(sector, 22);
    g.rootCluster = field<std::uint32_t>(sector, 44);
  } else {
    g.fatSectors = field<std::uint16_t>(sector, 22);
    g.rootCluster = 1;
  }

  if (!isValidSectorSize(g.bytesPerSector) || !isPowerOfTwo(g.sectorsPerCluster)) return std::nullopt;
  if (std::uint64_t{g.sectorsPerCluster} * g.bytesPerSector > maxClusterBytes) return std::nullopt;
  if (g.reservedSectors == 0 || g.fatCount == 0 || g.fatCount > 4 || g.fatSectors == 0) return std::nullopt;
  const std::uint64_t fatBytes = std::uint64_t{g.fatSectors} * g.bytesPerSector;
  if (fatBytes > maxFatBytes) return std::nullopt;
  g.fatBytes = static_cast<std::uint32_t>(fatBytes);

  const std::uint64_t fatsEnd = g.reservedSectors + std::uint64_t{g.fatCount} * g.fatSectors;
  const std::uint64_t rootSectors = (std::uint64_t{g.rootEntries} * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
  g.fatStart = g.reservedSectors + (g.fatCount >= 2 ? std::uint64_t{g.fatSectors} : 0);
  g.rootDirSector = fatsEnd;
  g.firstDataSector = fatsEnd + rootSectors;
  // At least one whole cluster after the tables.
  if (g.totalSectors < g.firstDataSector + g.sectorsPerCluster) return std::nullopt;

  std::uint64_t maxCluster = 0;
  switch (kind) {
    case FsKind::fat12:
      g.fatEntries = static_cast<std::uint32_t>(fatBytes * 2 / 3);
      maxCluster = 0xFF6;
      break;
    case FsKind::fat16:
      g.fatEntries = static_cast<std::uint32_t>(fatBytes / 2);
      maxCluster = 0xFFF6;
      break;
    default:
      g.fatEntries = static_cast<std::uint32_t>(fatBytes / 4);
      maxCluster = 0x0FFFFFF6;
      break;
  }
  if (g.fatEntries < 3) return std::nullopt;
  g.lastCluster = (g.totalSectors - g.firstDataSector) / g.sectorsPerCluster + 1;
  g.lastCluster = std::min<std::uint64_t>({g.lastCluster, g.fatEntries - std::uint64_t{1}, maxCluster});
  if (kind == FsKind::fat32 && (g.rootCluster < 2 || g.rootCluster > g.lastCluster)) return std::nullopt;
  return g;
}

std::optional<ExfatBootGeometry> parseExfatBootSector(std::span<const std::uint8_t> sector) {
  if (sector.size() < 512 || !hasText(sector, 3, "EXFAT")) return std::nullopt;
  ExfatBootGeometry g;
  const std::uint8_t sectorShift = sector[0x6C];
  const std::uint8_t clusterShift = sector[0x6D];
  g.fatCount = sector[0x6E];
  if (sectorShift < 9 || sectorShift > 12 || clusterShift > 25 - sectorShift) return std::nullopt;
  if (g.fatCount < 1 || g.fatCount > 2) return std::nullopt;
  g.bytesPerSector = std::uint32_t{1} << sectorShift;
  g.sectorsPerCluster = std::uint32_t{1} << clusterShift;
  g.volumeSectors = field<std::uint64_t>(sector, 0x48);
  const std::uint32_t fatOffset = field<std::uint32_t>(sector, 0x50);
  g.fatSectors = field<std::uint32_t>(sector, 0x54);
  g.clusterHeapOffset = field<std::uint32_t>(sector, 0x58);
  g.clusterCount = field<std::uint32_t>(sector, 0x5C);
  g.rootCluster = field<std::uint32_t>(sector, 0x60);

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
  if (g.volumeSectors < g.clusterHeapOffset || g.volumeSectors - g.clusterHeapOffset < heapSectors) {
    return std::nullopt;
  }
  g.fatStart = fatOffset + (g.fatCount == 2 ? std::uint64_t{g.fatSectors} : 0);
  if (g.fatEntries < 3) return std::nullopt;
  g.lastCluster = std::min<std::uint64_t>(std::uint64_t{g.clusterCount} + 1, g.fatEntries - std::uint64_t{1});
  if (g.rootCluster < 2 || g.rootCluster > g.lastCluster) return std::nullopt;
  return g;
}

std::optional<NtfsBootGeometry> parseNtfsBootSector(std::span<const std::uint8_t> sector) {
  if (sector.size() < 512 || !hasText(sector, 3, "NTFS")) return std::nullopt;
  NtfsBootGeometry g;
  g.bytesPerSector = field<std::uint16_t>(sector, 11);
  if (!isValidSectorSize(g.bytesPerSector)) return std::nullopt;
  const std::uint8_t clusterCode = sector[13];
  if (clusterCode <= 0x80) {
    if (!isPowerOfTwo(clusterCode)) return std::nullopt;
    g.sectorsPerCluster = clusterCode;
  } else {
    // Big clusters: 2^(256 - code) sectors.
    const unsigned shift = 256u - clusterCode;
    if (shift > 21) return std::nullopt;
    g.sectorsPerCluster = std::uint32_t{1} << shift;
  }
  const std::uint64_t clusterBytes = std::uint64_t{g.sectorsPerCluster} * g.bytesPerSector;
  if (clusterBytes > maxClusterBytes) return std::nullopt;
  g.volumeSectors = field<std::uint64_t>(sector, 40);
  const std::uint64_t clusters = g.volumeSectors / g.sectorsPerCluster;
  if (clusters < 2) return std::nullopt;
  g.lastCluster = clusters - 1;
  g.mftCluster = field<std::uint64_t>(sector, 48);
  g.mftMirrCluster = field<std::uint64_t>(sector, 56);
  if (g.mftCluster > g.lastCluster || g.mftMirrCluster > g.lastCluster) return std::nullopt;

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
  g.recordsPerCluster = static_cast<std::uint32_t>(clusterBytes / g.recordBytes);
  return g;
}

std::uint32_t defaultSectorsPerCluster(std::uint64_t sectors, FsKind kind, std::uint32_t bytesPerSector) {
  const ActivityScope activity{ActivityId::defaultSectorsPerCluster};
  if (bytesPerSector == 0) bytesPerSector = 512;
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t GiB = MiB << 10;
  constexpr std::uint64_t TiB = GiB << 10;
  const std::uint64_t bytes = sectors > std::numeric_limits<std::uint64_t>::max() / bytesPerSector
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : sectors * bytesPerSector;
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
    case FsKind::fat32:
      if (bytes < 64 * MiB) return 1;
      if (bytes < 128 * MiB) return 2;
      if (bytes < 256 * MiB) return 4;
      if (bytes < 8 * GiB) return 8;
      return 32;
    case FsKind::ntfs: {
      std::uint32_t clusterBytes = 4096;
      if (bytes > 128 * TiB) clusterBytes = 65536;
      else if (bytes > 64 * TiB) clusterBytes = 32768;
      else if (bytes > 32 * TiB) clusterBytes = 16384;
      else if (bytes > 16 * TiB) clusterBytes = 8192;
      return std::max<std::uint32_t>(1, clusterBytes / bytesPerSector);
    }
    default:
      return 1;
  }
}

}  // namespace orvicel
