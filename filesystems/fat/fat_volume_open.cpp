/*
 * Connects FAT volumes to the mount through FatOpener. open parses the boot sector's geometry,
 * adopts its sector size, copies the geometry into the MountedVolume, checks a FAT32 root for the
 * leftover of an older format, sizes the cluster buffers, then loads the FAT and builds the
 * allocation map. The order matters because each step reads fields that the step before it set. A
 * FAT32 boot sector whose geometry fails sends the mount on to the next copy. For a forced kind,
 * locateWithoutBootSector hands FAT16 and FAT32 to the structure search.
 */
#include "filesystems/fat/fat_volume_open.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/activity_table.h"
#include "core/little_endian.h"
#include "disk/boot_sector.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "disk/volume_tables.h"
#include "filesystems/fat/fat32_boot_record_copies.h"
#include "filesystems/fat/fat_boot_sector.h"
#include "filesystems/fat/fat_cluster_marking.h"
#include "filesystems/fat/fat_structure_search.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

using platform::PageMemory;

// FAT32 boot sectors that lack a usable geometry hand on to the next copy:
// 0 -> 6 -> 2 -> 16 (the usual backup, then where some tools put theirs).
std::optional<std::uint64_t> nextFat32Copy(std::uint64_t position) {
  // Any position other than 0, 6 and 2, including 16 itself, ends the chain, so the retries cannot
  // loop.
  switch (position) {
    case 0:
      return 6;
    case 6:
      return 2;
    case 2:
      return 16;
    default:
      return std::nullopt;
  }
}

void applyFatGeometry(MountedVolume& volume, const FatBootGeometry& g) {
  volume.sectorsPerCluster = g.sectorsPerCluster;
  // For example, 8 sectors of 512 bytes give 4096 bytes per cluster.
  volume.bytesPerCluster = g.sectorsPerCluster * g.bytesPerSector;
  volume.fatBytes = g.fatBytes;
  volume.fatEntries = g.fatEntries;
  volume.rootDirSector = g.rootDirSector;
  volume.rootCluster = g.rootCluster;
  volume.firstDataSector = g.firstDataSector;
  // Example: firstDataSector 32768 with 8 sectors per cluster gives clusterBase 32752, so cluster
  // 2, the first data cluster, starts at sector 32768.
  volume.clusterBase = g.firstDataSector - 2 * std::uint64_t{g.sectorsPerCluster};  // may wrap: see the field
  volume.lastCluster = g.lastCluster;
  volume.volumeSectors = g.totalSectors;
}

// A FAT entry in its 32 bytes, judged strictly enough that chance data
// rarely passes: a short-name entry with printable name bytes and sane
// attributes, or a long-name entry with its fixed zeros.
bool looksLikeDirectoryEntry(const std::uint8_t* entry, std::uint64_t lastCluster) {
  if (entry[0] == 0) return false;
  const std::uint8_t attributes = entry[11];
  // Long-name slot: the first byte is the deleted mark 0xE5, or an order of 1 to 20 in the low six
  // bits with bit 0x80 clear (0x41 passes, 0x95 fails); bytes 12, 26 and 27 must be zero.
  if (attributes == 0x0F) {
    const std::uint8_t order = entry[0] & 0x3F;
    return (entry[0] == 0xE5 || (order >= 1 && order <= 20 && (entry[0] & 0x80) == 0)) && entry[12] == 0 &&
           entry[26] == 0 && entry[27] == 0;
  }
  // A short entry with either of the top two attribute bits set is refused.
  if ((attributes & 0xC0) != 0) return false;
  for (int i = 0; i < 11; ++i) {
    const std::uint8_t c = entry[i];
    // Only the first name byte may be the deleted mark, 0x05 or a dot; any other byte below 0x20
    // or in the forbidden set fails the entry.
    if (i == 0 && (c == 0xE5 || c == 0x05 || c == '.')) continue;
    if (c < 0x20 || std::strchr("\"*+,/:;<=>?\\[]|", c) != nullptr) return false;
  }
  // The first cluster is split, with its high half at byte 20 and its low half at byte 26.
  const std::uint32_t cluster =
      (std::uint32_t{loadLittleEndian<std::uint16_t>(entry + 20)} << 16) | loadLittleEndian<std::uint16_t>(entry + 26);
  return cluster <= lastCluster;
}

// A fresh FAT32 format over an older volume leaves a root that holds only
// the last long-name entry of "System Volume Information". When the root looks
// like that, the older volume's data start is looked for at the places
// common tools put it.
void checkFat32DataStart(MountedVolume& volume) {
  static constexpr std::uint8_t sviName[32] = {0x42, 0x20, 0x00, 0x49, 0x00, 0x6E, 0x00, 0x66, 0x00, 0x6F, 0x00,
                                               0x0F, 0x00, 0x72, 0x72, 0x00, 0x6D, 0x00, 0x61, 0x00, 0x74, 0x00,
                                               0x69, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x6E, 0x00, 0x00, 0x00};
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  PageMemory sector = PageMemory::allocate(sectorBytes);
  if (sector.empty() || volume.source->readSectors(volume.firstDataSector, sector.bytes(), 1) != ReadOutcome::read) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sector.data());
  auto isSvi = [&](std::size_t slot) {
    const std::uint8_t* entry = bytes + slot;
    return (entry[0] == 0x42 || entry[0] == 0xE5) && std::memcmp(entry + 1, sviName + 1, 31) == 0;
  };
  // The entry counts as standing alone either at offset 0 with the slots at 0x60, 0x80 and 0xA0
  // empty, or at 0x20 with the slots at 0x80, 0xA0 and 0xC0 empty.
  const bool onlySvi = (isSvi(0) && bytes[0x60] == 0 && bytes[0x80] == 0 && bytes[0xA0] == 0) ||
                       (isSvi(0x20) && bytes[0x80] == 0 && bytes[0xA0] == 0 && bytes[0xC0] == 0);
  if (!onlySvi) return;
  const std::uint64_t total = volume.volumeSectors;
  // Candidates are tried in this order, and the first whose sector holds two plausible entries
  // wins.
  for (const std::uint64_t candidate : {37440u, 32768u, 8192u, 122176u, 480u, 240u}) {
    // Skips the start already in use, and any start whose first cluster would run past the volume:
    // with 40000 sectors and 8 per cluster, 37440 is kept because 37448 fits.
    if (candidate == volume.firstDataSector || candidate + volume.sectorsPerCluster > total) continue;
    if (volume.source->readSectors(candidate, sector.bytes(), 1) != ReadOutcome::read) continue;
    if (looksLikeDirectoryEntry(bytes, volume.lastCluster) && looksLikeDirectoryEntry(bytes + 32, volume.lastCluster)) {
      // The clusters are counted from the older data start.
      volume.firstDataSector = candidate;
      volume.clusterBase = candidate - 2 * std::uint64_t{volume.sectorsPerCluster};
      // The least of three bounds: what fits after the new start, the FAT's entries minus one, and
      // the FAT32 limit. For 1000000 sectors from 32768 at 8 per cluster, the first bound is
      // 967232 / 8 + 1 = 120905.
      volume.lastCluster = std::min<std::uint64_t>({(total - candidate) / volume.sectorsPerCluster + 1,
                                                    volume.fatEntries - std::uint64_t{1}, fat32LastDataCluster});
      return;
    }
  }
}

// A failed FAT load is returned unchanged, before any map is allocated.
OpenOutcome loadFatTables(MountedVolume& volume, const FatBootGeometry& g, bool damaged) {
  const ActivityScope activity{ActivityId::loadVolumeTables};
  if (const OpenOutcome fat = loadFat(volume, g.fatStart, g.fatSectors, damaged); fat != OpenOutcome::opened) {
    return fat;
  }
  // Sized from lastCluster, which checkFat32DataStart may have lowered: lastCluster 100001 gives
  // 50001 + 1 = 50002 bytes.
  const std::uint64_t mapBytes = (volume.lastCluster + 1) / 2 + 1;
  if (!volume.allocationMap.allocate(mapBytes)) return OpenOutcome::readError;
  volume.allocationMapBytes = mapBytes;
  // Runs only after the map is allocated and its size recorded; its result becomes the free
  // cluster count.
  volume.freeClusterCount = markUsedFatClusters(volume);
  return OpenOutcome::opened;
}

}  // namespace

bool FatOpener::reads(FsKind kind) const { return isFatChainKind(kind); }

FsKind FatOpener::recognise(std::span<const std::uint8_t> bootSector) const { return fatBootSectorKind(bootSector); }

bool FatOpener::geometryHolds(std::span<const std::uint8_t> bootSector, FsKind kind) const {
  return parseFatBootSector(bootSector, kind).has_value();
}

std::vector<BootCopy> FatOpener::backupBootSectors(std::uint64_t /*partitionSectors*/) const {
  return {{2, FsKind::fat32}, {6, FsKind::fat32}};
}

std::vector<BootRecordCopy> FatOpener::bootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors,
                                                        FsKind kind) const {
  if (kind != FsKind::fat32) return {};  // FAT12 and FAT16 keep no copy
  return fat32BootRecordCopies(disk, start, volumeSectors);
}

OpenOutcome FatOpener::open(VolumeOpening& opening) {
  MountedVolume& volume = opening.volume;
  const auto g = parseFatBootSector(opening.bootSector, opening.kind);
  if (!g) {
    // Only FAT32 gets a retry position; FAT12 and FAT16 fail without one.
    if (opening.kind == FsKind::fat32) opening.retryAt = nextFat32Copy(opening.bootPosition);
    return OpenOutcome::damagedStructure;
  }
  // A sector size the opening cannot adopt ends the open before any volume field changes.
  if (!opening.adoptSectorSize(g->bytesPerSector)) return OpenOutcome::damagedStructure;
  applyFatGeometry(volume, *g);
  opening.volumeSectors = g->totalSectors;
  // Runs after applyFatGeometry because it reads, and may replace, firstDataSector, clusterBase
  // and lastCluster; it runs before the buffers and the FAT load so that both see the final
  // values.
  if (opening.kind == FsKind::fat32) checkFat32DataStart(volume);
  if (!opening.resizeClusterBuffers()) return OpenOutcome::readError;
  return loadFatTables(volume, *g, opening.damaged);
}

std::uint32_t FatOpener::defaultSectorsPerCluster(std::uint64_t volumeBytes, FsKind kind,
                                                  std::uint32_t /*bytesPerSector*/) const {
  return fatDefaultSectorsPerCluster(volumeBytes, kind);
}

OpenOutcome FatOpener::locateWithoutBootSector(VolumeOpening& opening) {
  MountedVolume& volume = opening.volume;
  int found = 0;
  switch (opening.kind) {
    case FsKind::fat16: {
      const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
      volume.rootCluster = 1;
      // With a user override, the sectorsPerCluster already on the volume is kept; otherwise it
      // follows the volume size. bytesPerCluster is recomputed either way before the search reads
      // it.
      if (!opening.userOverride) {
        volume.sectorsPerCluster = orvicel::defaultSectorsPerCluster(opening.volumeSectors, FsKind::fat16, sectorBytes);
      }
      volume.bytesPerCluster = volume.sectorsPerCluster * sectorBytes;
      found = mountFat16WithoutBootSector(volume);
      break;
    }
    case FsKind::fat32:
      found = mountFat32WithoutBootSector(volume);
      break;
    default:
      return OpenOutcome::damagedStructure;
  }
  // Any other search result, 0 included, tells the mount this is not the file system.
  return found == 1 ? OpenOutcome::opened : OpenOutcome::notThisFileSystem;
}

bool FatOpener::buildBootSector(const MountedVolume& /*volume*/, std::uint64_t /*bootSector*/, std::uint64_t /*sizeHint*/,
                                std::uint64_t /*lastSector*/, std::span<std::uint8_t> /*bootOut*/) {
  return false;
}

// Without its FAT the volume is read as a plain run of clusters.
NotLocated FatOpener::notLocated(FsKind kind) const {
  NotLocated outcome{.message = std::nullopt, .layoutKind = FsKind::ntfs};
  if (kind == FsKind::fat16) outcome.message = MountMessage::cannotLocateFat16;
  if (kind == FsKind::fat32) outcome.message = MountMessage::cannotLocateFat32;
  return outcome;
}

bool FatOpener::blocksDuplicates() const { return false; }

}  // namespace orvicel
