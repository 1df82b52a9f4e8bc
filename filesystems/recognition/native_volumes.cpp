/*
 * Turns an exFAT, FAT or NTFS boot sector that the file system's own parser accepts into the name,
 * label, serial, sector size and size the drive list shows, with sizes converted to the disk's
 * sectors. The exFAT and FAT32 describers also check whether the sector found is the volume's
 * backup copy. They do this by looking for the FAT's first entry a fixed distance further back,
 * then read the root folder's label from the volume's real start. Two further functions compare a
 * main boot sector with its backup and decide whether a copy can lie where it was found.
 */
#include "filesystems/recognition/native_volumes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "disk/boot_sector.h"
#include "filesystems/exfat/exfat_boot_sector.h"
#include "filesystems/exfat/exfat_volume_label.h"
#include "filesystems/fat/fat_boot_sector.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_volume_label.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "filesystems/ntfs/ntfs_volume_label.h"
#include "filesystems/recognition/padded_label.h"

namespace orvicel {
namespace {

// Labels shown when a volume has no label of its own.
constexpr std::u16string_view noName = u"NO NAME";
constexpr std::u16string_view noFat12Name = u"N/A=FAT12";
// A partition entry's size is kept while it lies within these many sectors of the file system's
// own size.
constexpr std::uint64_t fatTolerance = 528896;
constexpr std::uint64_t ntfsTolerance = 524288;
// The copies that sit a fixed distance behind their main boot sector.
constexpr std::uint64_t fat32BackupDistance = 6;
constexpr std::uint64_t exfatBackupDistance = 12;

// Reads the 11-byte padded label at `offset`; an empty result becomes the fallback name.
std::u16string bootLabel(std::span<const std::uint8_t> boot, std::size_t offset, std::u16string_view fallback) {
  std::u16string text = paddedLabel(boot, offset, 11);
  return text.empty() ? std::u16string(fallback) : text;
}

// Volume sectors of `fsBytes` bytes in the disk's sectors; a count from
// disk too large to convert saturates, and the probe cuts it to the disk.
std::uint64_t inDiskSectors(std::uint64_t sectors, std::uint32_t fsBytes, const VolumeBytes& volume) {
  const std::uint32_t diskBytes = volume.disk().sectorBytes();
  // When disk sectors are larger than the file system's, the count is divided and rounded down:
  // 1,000 sectors of 512 bytes on a 4,096-byte disk give 125.
  if (fsBytes < diskBytes) return sectors / (diskBytes / fsBytes);
  const std::uint64_t factor = fsBytes / diskBytes;
  // When disk sectors are smaller, the count is multiplied: 1,000 sectors of 4,096 bytes on a
  // 512-byte disk give 8,000.
  return sectors > std::numeric_limits<std::uint64_t>::max() / factor ? std::numeric_limits<std::uint64_t>::max()
                                                                     : sectors * factor;
}

// The sector at `fatOffset` (bytes) of a volume that starts `distance` of
// its sectors before the one found begins with the FAT's first entry:
// media F8 and the end-of-chain fill `fill` in byte 3.
bool foundAtOwnBackup(const VolumeBytes& volume, std::uint64_t fatOffset, std::uint64_t distance,
                      std::uint32_t fsBytes, std::uint8_t fill) {
  // With FAT32's distance 6 and 512-byte sectors, back is 3,072 bytes. With 32 reserved sectors
  // the FAT sits at 16,384, so 4 bytes are read at 13,312 past the sector found, which is sector
  // 32 of a volume starting six sectors earlier.
  const std::uint64_t back = distance * fsBytes;
  // The FAT must lie past the distance so the subtraction cannot wrap, and the earlier start must
  // not fall before disk sector 0.
  if (fatOffset < back || volume.start() < back / volume.disk().sectorBytes()) return false;
  const std::vector<std::uint8_t> fat = volume.read(fatOffset - back, 4);
  // A short read counts as no match.
  return fat.size() == 4 && fat[0] == 0xF8 && fat[3] == fill;
}

NativeVolume namedVolume(std::u16string_view name, std::uint8_t fittingType, std::uint32_t serial,
                         std::uint32_t bytesPerSector) {
  NativeVolume volume;
  volume.name = name;
  volume.fittingType = fittingType;
  volume.serial = serial;
  volume.bytesPerSector = bytesPerSector;
  return volume;
}

// Unlike the default geometryFails, which lets the probe try other readings, this verdict stops
// the probe outright.
NativeRecognition rejectedVolume() { return {NativeVerdict::rejected, {}}; }

// The FAT root folder's label when it is a short name; nullopt when it is
// not (the geometry that led there is wrong).
std::optional<std::u16string> fatRootLabel(const VolumeBytes& volume, std::uint64_t rootOffset, std::uint32_t fsBytes) {
  const std::vector<std::uint8_t> root = volume.read(rootOffset, fsBytes);
  const std::u16string label = fatReadVolumeLabel(root);
  // An empty label is accepted; only a non-empty one that is no valid short name rejects the
  // geometry.
  if (!label.empty() && !isValidShortName(label)) return std::nullopt;
  return label;
}

NativeRecognition describeExfat(std::span<const std::uint8_t> boot, const VolumeBytes& volume) {
  const auto g = parseExfatBootSector(boot);
  if (!g) return {};
  // The serial comes from the 32-bit field at 100; 0x07 is the MBR type this volume fits.
  NativeVolume v = namedVolume(u"EXFAT", 0x07, bootSectorField<std::uint32_t>(boot, 100), g->bytesPerSector);
  // The root folder's first cluster, counted from cluster 2 at the start of the heap, as bytes
  // from the volume's start.
  const std::uint64_t rootOffset =
      (g->clusterHeapOffset + std::uint64_t{g->rootCluster - 2} * g->sectorsPerCluster) * g->bytesPerSector;
  // One cluster of the root folder, but never more than a probe read allows.
  const std::size_t rootBytes = std::min<std::size_t>(std::size_t{g->sectorsPerCluster} * g->bytesPerSector,
                                                      maxProbeReadBytes);
  const std::uint64_t fatOffset = std::uint64_t{bootSectorField<std::uint32_t>(boot, 80)} * g->bytesPerSector;
  // exFAT's copy lies 12 of its sectors behind the main one; the FAT's first entry found there
  // with 0xFF fill marks the sector found as that copy.
  if (foundAtOwnBackup(volume, fatOffset, exfatBackupDistance, g->bytesPerSector, 0xFF))
    v.startsEarlierBy = inDiskSectors(exfatBackupDistance, g->bytesPerSector, volume);
  // Label reads go through the volume's real start, so the root offset lands correctly when the
  // backup copy was found.
  const VolumeBytes from(volume.disk(), volume.start() - v.startsEarlierBy);
  v.label = exfatReadVolumeLabel(from.read(rootOffset, rootBytes));
  if (v.label.empty()) v.label = noName;
  v.sectors = inDiskSectors(g->volumeSectors, g->bytesPerSector, volume);
  return {NativeVerdict::recognised, v};
}

NativeRecognition describeFat(FsKind kind, std::span<const std::uint8_t> boot, const VolumeBytes& volume) {
  const auto g = parseFatBootSector(boot, kind);
  if (!g) return {};
  const bool fat32 = kind == FsKind::fat32;
  const std::u16string_view fallback = kind == FsKind::fat12 ? noFat12Name : noName;
  // Name, MBR type and field offsets follow the FAT kind: FAT32 keeps its serial at 67 and label
  // at 71, FAT12/16 at 39 and 43.
  NativeVolume v = namedVolume(fat32 ? u"FAT32" : kind == FsKind::fat12 ? u"FAT12" : u"FAT16",
                               static_cast<std::uint8_t>(fat32 ? 0x0B : kind == FsKind::fat12 ? 0x01 : 0x06),
                               bootSectorField<std::uint32_t>(boot, fat32 ? 67 : 39), g->bytesPerSector);
  v.label = bootLabel(boot, fat32 ? 71 : 43, fallback);
  // Only FAT32 is tested for a backup: the reserved area's end serves as the FAT offset, with fill
  // 0x0F.
  if (fat32 &&
      foundAtOwnBackup(volume, std::uint64_t{g->reservedSectors} * g->bytesPerSector, fat32BackupDistance,
                       g->bytesPerSector, 0x0F))
    v.startsEarlierBy = inDiskSectors(fat32BackupDistance, g->bytesPerSector, volume);
  // FAT32's root folder is a cluster in the data area; FAT12/16 have a fixed root area.
  const std::uint64_t rootSector =
      fat32 ? g->firstDataSector + std::uint64_t{g->rootCluster - 2} * g->sectorsPerCluster : g->rootDirSector;
  const VolumeBytes from(volume.disk(), volume.start() - v.startsEarlierBy);
  const auto rootLabel = fatRootLabel(from, rootSector * g->bytesPerSector, g->bytesPerSector);
  if (!rootLabel) return rejectedVolume();
  // A label in the root folder wins over the boot sector's, which stands only when the root has
  // none.
  if (!rootLabel->empty()) v.label = *rootLabel;
  v.sectors = inDiskSectors(g->totalSectors, g->bytesPerSector, volume);
  // With no tolerance, FAT32's own size is written over the entry's.
  if (!fat32) v.entryTolerance = fatTolerance;
  return {NativeVerdict::recognised, v};
}

NativeRecognition describeNtfs(std::span<const std::uint8_t> boot, const VolumeBytes& volume) {
  const auto g = parseNtfsBootSector(boot);
  if (!g) return {};
  NativeVolume v =
      namedVolume(u"NTFS", 0x07, static_cast<std::uint32_t>(bootSectorField<std::uint64_t>(boot, 72)), g->bytesPerSector);
  const std::uint64_t clusterBytes = std::uint64_t{g->sectorsPerCluster} * g->bytesPerSector;
  constexpr std::uint64_t volumeFileRecord = 3;
  // The label lives in MFT file record 3. The guard keeps mftCluster × cluster bytes + 3 records
  // within 64 bits; a position that would overflow leaves the label empty, so NO NAME.
  if (g->mftCluster <= (~std::uint64_t{0} - volumeFileRecord * g->recordBytes) / clusterBytes)
    v.label = ntfsReadVolumeLabel(volume.read(g->mftCluster * clusterBytes + volumeFileRecord * g->recordBytes,
                                              g->recordBytes));
  if (v.label.empty()) v.label = noName;
  v.sectors = inDiskSectors(g->volumeSectors, g->bytesPerSector, volume);
  v.entryTolerance = ntfsTolerance;
  return {NativeVerdict::recognised, v};
}

}  // namespace

NativeRecognition describeNativeVolume(FsKind kind, std::span<const std::uint8_t> bootSector,
                                       const VolumeBytes& volume) {
  // A sector shorter than 512 bytes, or a kind not listed below, leaves the default verdict
  // geometryFails.
  if (bootSector.size() < 512) return {};
  switch (kind) {
    case FsKind::exfat:
      return describeExfat(bootSector, volume);
    case FsKind::fat12:
    case FsKind::fat16:
    case FsKind::fat32:
      return describeFat(kind, bootSector, volume);
    case FsKind::ntfs:
      return describeNtfs(bootSector, volume);
    default:
      return {};
  }
}

bool bootCopyFitsPlace(FsKind kind, std::span<const std::uint8_t> copy, std::uint64_t position) {
  // Only NTFS is checked; copies of other kinds fit wherever their reader put them.
  if (kind != FsKind::ntfs) return true;
  // NTFS's copy lies at the sector its 64-bit size field at 40 names: for a size of 2,000,000, the
  // copy must be found at position 2,000,000.
  return copy.size() >= 512 && bootSectorField<std::uint64_t>(copy, 40) == position;
}

bool bootCopiesDisagree(FsKind kind, std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup) {
  // A copy too short to compare is never reported as disagreeing.
  if (boot.size() < 512 || backup.size() < 512) return false;
  auto differ = [&](std::size_t bytes) { return std::memcmp(boot.data(), backup.data(), bytes) != 0; };
  switch (kind) {
    case FsKind::exfat:
      // exFAT: the same serial at 100, yet different first 90 bytes.
      return bootSectorField<std::uint32_t>(boot, 100) == bootSectorField<std::uint32_t>(backup, 100) && differ(90);
    case FsKind::fat32: {
      // A different serial means another volume, not a damaged copy.
      if (bootSectorField<std::uint32_t>(boot, 67) != bootSectorField<std::uint32_t>(backup, 67)) return false;
      // The hidden-sector count and the drive's dirty byte are rewritten
      // in the main copy alone.
      std::vector<std::uint8_t> copy(backup.begin(), backup.begin() + 90);
      std::memcpy(copy.data() + 28, boot.data() + 28, 4);
      copy[65] = boot[65];
      // After those fields are copied over, any remaining difference in the first 90 bytes counts
      // as disagreement.
      return std::memcmp(boot.data(), copy.data(), 90) != 0;
    }
    case FsKind::ntfs:
      // NTFS: the same size at 40, yet different first 84 bytes.
      return bootSectorField<std::uint64_t>(boot, 40) == bootSectorField<std::uint64_t>(backup, 40) && differ(84);
    default:
      return false;
  }
}

}  // namespace orvicel
