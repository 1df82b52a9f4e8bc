/*
 * Opens an exFAT volume for the mount. open parses the boot sector, copies its geometry into the
 * MountedVolume (cluster size, FAT size, heap base, root sector) and resizes the cluster buffers.
 * loadExfatTables then reads the FAT and the allocation bitmap and fills the allocation map from
 * that bitmap. When the main boot sector does not parse, the opener asks for a retry at the backup
 * in sector 12. The remaining overrides give the framework exFAT's fixed answers: backup place,
 * boot record copies, and a mount that searches for structures without a boot sector.
 */
#include "filesystems/exfat/exfat_volume_open.h"

#include <algorithm>

#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "disk/volume_tables.h"
#include "filesystems/exfat/exfat_boot_record_copies.h"
#include "filesystems/exfat/bitmap_cluster_marking.h"
#include "filesystems/exfat/exfat_boot_sector.h"
#include "filesystems/exfat/exfat_structure_search.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

using platform::PageMemory;

// Where the backup of the boot sector lies.
constexpr std::uint64_t exfatBackupSector = 12;

// Where the exFAT allocation bitmap lies: its entry in the root folder
// names the cluster; without one, the first cluster of the heap.
std::uint64_t exfatBitmapCluster(const MountedVolume& volume, std::uint64_t neededBytes) {
  // Only the root cluster's first eight sectors are searched, or fewer when the cluster is
  // smaller; a bitmap entry lying further in is not seen, and cluster 2 is used instead.
  constexpr std::uint32_t rootSectorsLooked = 8;
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  const std::uint32_t sectors = std::min(volume.sectorsPerCluster, rootSectorsLooked);
  PageMemory root = PageMemory::allocate(std::size_t{sectors} * sectorBytes);
  // A failed allocation or read falls through to cluster 2.
  if (!root.empty() && volume.source->readSectors(volume.rootDirSector, root.bytes(), sectors) == ReadOutcome::read) {
    const auto* entries = reinterpret_cast<const std::uint8_t*>(root.data());
    for (std::size_t offset = 0; offset + 32 <= std::size_t{sectors} * sectorBytes; offset += 32) {
      const std::uint8_t* entry = entries + offset;
      if (entry[0] == 0) break;  // end of the folder
      // 0x81: allocation bitmap; flag bit 0 set marks TexFAT's second one.
      if (entry[0] != 0x81 || (entry[1] & 1) != 0) continue;
      // The entry holds its first cluster at byte 20 and its data length at byte 24.
      const std::uint32_t first = loadLittleEndian<std::uint32_t>(entry + 20);
      const std::uint64_t length = loadLittleEndian<std::uint64_t>(entry + 24);
      // The first main bitmap entry decides alone: when its cluster lies outside 2..lastCluster or
      // its length is below what the volume needs, the loop stops, later entries are not examined,
      // and cluster 2 is used.
      if (first >= 2 && first <= volume.lastCluster && length >= neededBytes) return first;
      break;
    }
  }
  return 2;
}

// When `damaged` is set, neither the FAT nor the bitmap is read, and the map is filled from
// whatever bitmap the volume already holds.
OpenOutcome loadExfatTables(MountedVolume& volume, const ExfatBootGeometry& g, bool damaged) {
  const ActivityScope activity{ActivityId::loadVolumeTables};
  if (!damaged) {
    if (const OpenOutcome fat = loadFat(volume, g.fatStart, g.fatSectors, false); fat != OpenOutcome::opened) {
      return fat;
    }
    // Sized from the clusters the FAT can hold, not from the boot sector's
    // count alone: a damaged count must not make it allocate and read more.
    const std::uint64_t bitmapBytes = ceilDiv(g.lastCluster - 1, std::uint64_t{8});
    const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
    const std::uint64_t bitmapSectors = ceilDiv(bitmapBytes, std::uint64_t{sectorBytes});
    // When clusterToSector cannot map the bitmap's cluster, the open ends with a read error.
    const auto first = clusterToSector(volume, exfatBitmapCluster(volume, bitmapBytes));
    // The buffer holds every sector read into it.
    if (!first || !allocateOrReport(volume, volume.allocationBitmap, bitmapSectors * sectorBytes)) {
      return OpenOutcome::readError;
    }
    // A false result from readTable is reported as the user stopping the read.
    if (!readTable(volume, *first, bitmapSectors, volume.allocationBitmap)) return OpenOutcome::stoppedByUser;
    // The bitmap's exact byte count is stored, not the sector-rounded size of the buffer.
    volume.allocationBitmapBytes = bitmapBytes;
  }
  return fillAllocationMapFromBitmap(volume) ? OpenOutcome::opened : OpenOutcome::readError;
}

}  // namespace

bool ExfatOpener::reads(FsKind kind) const { return kind == FsKind::exfat; }

FsKind ExfatOpener::recognise(std::span<const std::uint8_t> bootSector) const {
  return hasExfatSignature(bootSector) ? FsKind::exfat : FsKind::none;
}

bool ExfatOpener::geometryHolds(std::span<const std::uint8_t> bootSector, FsKind /*kind*/) const {
  return parseExfatBootSector(bootSector).has_value();
}

std::vector<BootCopy> ExfatOpener::backupBootSectors(std::uint64_t /*partitionSectors*/) const {
  return {{exfatBackupSector, FsKind::exfat}};
}

std::vector<BootRecordCopy> ExfatOpener::bootRecordCopies(DiskSectors& disk, std::uint64_t start,
                                                          std::uint64_t /*volumeSectors*/,
                                                          FsKind kind) const {
  if (kind != FsKind::exfat) return {};
  return exfatBootRecordCopies(disk, start);
}

OpenOutcome ExfatOpener::open(VolumeOpening& opening) {
  MountedVolume& volume = opening.volume;
  const auto g = parseExfatBootSector(opening.bootSector);
  if (!g) {
    // A retry at the backup is requested only when the failed sector was read at position 0, so a
    // backup that also fails to parse asks for no further retry.
    if (opening.bootPosition == 0) opening.retryAt = exfatBackupSector;
    return OpenOutcome::damagedStructure;
  }
  // When adoptSectorSize refuses the boot sector's sector size, the volume is treated as damaged.
  if (!opening.adoptSectorSize(g->bytesPerSector)) return OpenOutcome::damagedStructure;
  volume.sectorsPerCluster = g->sectorsPerCluster;
  volume.bytesPerCluster = g->sectorsPerCluster * g->bytesPerSector;
  volume.fatBytes = g->fatBytes;
  volume.fatEntries = g->fatEntries;
  volume.rootCluster = g->rootCluster;
  volume.firstDataSector = g->clusterHeapOffset;
  // Cluster numbering starts at 2, so the base lies two clusters before the heap. For example, a
  // heap at sector 2048 with 8 sectors per cluster gives base 2032, so that cluster 2 falls at
  // 2032 + 2 x 8 = 2048.
  volume.clusterBase = g->clusterHeapOffset - 2 * std::uint64_t{g->sectorsPerCluster};
  volume.lastCluster = g->lastCluster;
  volume.volumeSectors = g->volumeSectors;
  opening.volumeSectors = g->volumeSectors;
  // When the root cluster cannot be mapped, the heap's first sector is used in its place.
  volume.rootDirSector = clusterToSector(volume, g->rootCluster).value_or(g->clusterHeapOffset);
  // A failed buffer resize ends the open with a read error before any table is read.
  if (!opening.resizeClusterBuffers()) return OpenOutcome::readError;
  return loadExfatTables(volume, *g, opening.damaged);
}

std::uint32_t ExfatOpener::defaultSectorsPerCluster(std::uint64_t /*volumeBytes*/, FsKind /*kind*/,
                                                    std::uint32_t /*bytesPerSector*/) const {
  return 1;
}

OpenOutcome ExfatOpener::locateWithoutBootSector(VolumeOpening& opening) {
  // Only a result of exactly 1 from the structure search counts as opened; every other value
  // reports that the volume is not exFAT.
  return mountExfatWithoutBootSector(opening.volume) == 1 ? OpenOutcome::opened : OpenOutcome::notThisFileSystem;
}

bool ExfatOpener::buildBootSector(const MountedVolume& /*volume*/, std::uint64_t /*bootSector*/, std::uint64_t /*sizeHint*/,
                                  std::uint64_t /*lastSector*/, std::span<std::uint8_t> /*bootOut*/) {
  return false;
}

// Its raw layout keeps the kind: its listing reads what the cluster heap holds.
NotLocated ExfatOpener::notLocated(FsKind /*kind*/) const {
  return {.message = std::nullopt, .layoutKind = FsKind::exfat};
}

bool ExfatOpener::blocksDuplicates() const { return false; }

}  // namespace orvicel
