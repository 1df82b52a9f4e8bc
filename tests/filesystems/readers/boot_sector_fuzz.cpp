// Boot-sector parsing on arbitrary bytes: no parser may crash, and every
// geometry one accepts must keep the promises the readers rely on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "disk/boot_sector.h"
#include "disk/file_system_opener.h"
#include "disk/image_classify.h"
#include "filesystems/exfat/exfat_boot_sector.h"
#include "filesystems/fat/fat_boot_sector.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"

namespace {

// Traps rather than asserting, so a broken promise stops the process in any build and the fuzzer
// records it as a crash.
void require(bool condition) {
  if (!condition) __builtin_trap();
}

// Zero is not counted as a power of two.
bool powerOfTwo(std::uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

void checkFat(const std::array<std::uint8_t, 512>& sector, orvicel::FsKind kind) {
  const auto g = orvicel::parseFatBootSector(sector, kind);
  // A parser may always refuse; only geometry it accepts is checked.
  if (!g) return;
  require(orvicel::isValidSectorSize(g->bytesPerSector));
  require(powerOfTwo(g->sectorsPerCluster));
  // Clusters are numbered from 2, and each one up to lastCluster must have its own FAT entry.
  require(g->lastCluster >= 2 && g->lastCluster < g->fatEntries);
  require(std::uint64_t{g->fatSectors} * g->bytesPerSector == g->fatBytes);
  // The FATs end before the root folder, which in turn ends before the data area.
  require(g->fatStart + g->fatSectors <= g->rootDirSector);
  require(g->rootDirSector <= g->firstDataSector);
  // Every cluster lies inside the volume.
  require(g->firstDataSector + (g->lastCluster - 1) * g->sectorsPerCluster <= g->totalSectors);
  // Only FAT32 keeps its root folder in a cluster, and that cluster must be a real one.
  if (kind == orvicel::FsKind::fat32) require(g->rootCluster >= 2 && g->rootCluster <= g->lastCluster);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Input shorter than a sector is padded with zeros; longer input is cut to 512 bytes for the
  // parsers.
  std::array<std::uint8_t, 512> sector{};
  std::memcpy(sector.data(), data, size < sector.size() ? size : sector.size());

  (void)orvicel::bootSectorKind(sector);
  // Every FAT kind is tried on the same bytes, whatever signature they carry.
  for (const auto kind : {orvicel::FsKind::fat12, orvicel::FsKind::fat16, orvicel::FsKind::fat32}) {
    checkFat(sector, kind);
  }

  if (const auto g = orvicel::parseExfatBootSector(sector)) {
    require(orvicel::isValidSectorSize(g->bytesPerSector));
    require(powerOfTwo(g->sectorsPerCluster));
    require(g->lastCluster >= 2 && g->lastCluster < g->fatEntries);
    // Clusters start at 2, so the last one can be at most clusterCount + 1.
    require(g->lastCluster <= std::uint64_t{g->clusterCount} + 1);
    require(g->rootCluster >= 2 && g->rootCluster <= g->lastCluster);
    require(g->fatStart + g->fatSectors <= g->clusterHeapOffset);
    // The cluster heap must fit inside the volume.
    require(g->clusterHeapOffset + std::uint64_t{g->clusterCount} * g->sectorsPerCluster <= g->volumeSectors);
  }

  if (const auto g = orvicel::parseNtfsBootSector(sector)) {
    require(orvicel::isValidSectorSize(g->bytesPerSector));
    require(powerOfTwo(g->sectorsPerCluster));
    // The record size must be a whole number of sectors, at least one.
    require(g->recordSectors >= 1 && g->recordSectors * g->bytesPerSector == g->recordBytes);
    // Clusters 0 through lastCluster must all fit in the volume's sectors.
    require((g->lastCluster + 1) * g->sectorsPerCluster <= g->volumeSectors);
    require(g->mftCluster <= g->lastCluster && g->mftMirrCluster <= g->lastCluster);
  }

  // The image test on the same bytes as sector 0 and, when there are more,
  // the next 512 as sector 63.
  std::array<std::uint8_t, 512> second{};
  if (size > 512) std::memcpy(second.data(), data + 512, size - 512 < 512 ? size - 512 : 512);
  const int kind = orvicel::classifyImageSectors(sector, second, size / 7);
  // Whatever bytes arrive, the classifier must answer with one of these two results.
  require(kind == orvicel::imageIsVolume || kind == orvicel::imageIsWholeDisk);
  return 0;
}
