/*
 * Tells the drive list and the partition search what a FAT boot sector describes, and handles the
 * FAT32 backup boot sector. describeVolume parses the geometry and takes the name, partition type,
 * serial and label from the boot sector. It then reads the root folder's first sector and rejects
 * the volume when the label found there is no short name. copiesDisagree and standInForMain share
 * the two fields that are rewritten in the main copy alone.
 */
#include "filesystems/fat/fat_volume_open.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/boot_sector.h"
#include "disk/partitions/native_volume.h"
#include "disk/padded_label.h"
#include "disk/partitions/volume_bytes.h"
#include "filesystems/fat/fat_boot_sector.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_volume_label.h"

namespace orvicel {
namespace {

constexpr std::u16string_view noFat12Name = u"N/A=FAT12";
// Handed on only for FAT12 and FAT16, as the description's entryTolerance.
constexpr std::uint64_t fatTolerance = 528896;
// The copy of a FAT32 boot sector the volume may be found by.
constexpr std::uint64_t fat32BackupDistance = 6;
// The bytes the copies compare: the geometry up to the boot code.
constexpr std::size_t describingBytes = 90;
// What the system rewrites in the main copy alone.
constexpr std::size_t hiddenSectorsOffset = 28;
constexpr std::size_t dirtyByteOffset = 65;

constexpr std::array<ForcibleKind, 2> forcedFatKinds{{
    {FsKind::fat16, u"FAT16(-)"},
    {FsKind::fat32, u"FAT32(-)"},
}};

// An empty label from the 11 bytes at offset gives the fallback instead.
std::u16string bootLabel(std::span<const std::uint8_t> boot, std::size_t offset, std::u16string_view fallback) {
  std::u16string text = paddedLabel(boot, offset, 11);
  return text.empty() ? std::u16string(fallback) : text;
}

// The root folder's label when it is a short name; nullopt when it is not
// (the geometry that led there is wrong).
std::optional<std::u16string> fatRootLabel(const VolumeBytes& volume, std::uint64_t rootOffset,
                                           std::uint32_t sectorBytes) {
  // Only one sector of the root is read, so only a label among its first slots is seen.
  const std::vector<std::uint8_t> root = volume.read(rootOffset, sectorBytes);
  const std::u16string label = fatReadVolumeLabel(root);
  // A missing label is no fault: the empty string comes back and the boot sector's label stays.
  if (!label.empty() && !isValidShortName(label)) return std::nullopt;
  return label;
}

void takeMainCopyFields(std::span<std::uint8_t> backup, std::span<const std::uint8_t> boot) {
  std::memcpy(backup.data() + hiddenSectorsOffset, boot.data() + hiddenSectorsOffset, 4);
  backup[dirtyByteOffset] = boot[dirtyByteOffset];
}

}  // namespace

NativeRecognition FatOpener::describeVolume(std::span<const std::uint8_t> boot, FsKind kind,
                                            const VolumeBytes& volume) const {
  const auto g = parseFatBootSector(boot, kind);
  if (!g) return {};
  const bool fat32 = kind == FsKind::fat32;
  const std::u16string_view fallback = kind == FsKind::fat12 ? noFat12Name : unnamedVolumeLabel;
  NativeVolume v;
  v.name = fat32 ? u"FAT32" : kind == FsKind::fat12 ? u"FAT12" : u"FAT16";
  v.fittingType = static_cast<std::uint8_t>(fat32 ? 0x0B : kind == FsKind::fat12 ? 0x01 : 0x06);
  v.serial = bootSectorField<std::uint32_t>(boot, fat32 ? 67 : 39);
  v.bytesPerSector = g->bytesPerSector;
  v.label = bootLabel(boot, fat32 ? 71 : 43, fallback);
  // When foundAtOwnBackup holds, the volume is taken to start 6 sectors earlier, counted in disk
  // sectors, and the root below is read from that earlier start.
  if (fat32 &&
      foundAtOwnBackup(volume, std::uint64_t{g->reservedSectors} * g->bytesPerSector, fat32BackupDistance,
                       g->bytesPerSector, 0x0F))
    v.startsEarlierBy = volume.inDiskSectors(fat32BackupDistance, g->bytesPerSector);
  // FAT32's root is a cluster: firstDataSector 16384, rootCluster 5 and 8 sectors per cluster give
  // 16384 + 3 * 8 = 16408. FAT12 and FAT16 use the fixed root's sector.
  const std::uint64_t rootSector =
      fat32 ? g->firstDataSector + std::uint64_t{g->rootCluster - 2} * g->sectorsPerCluster : g->rootDirSector;
  const VolumeBytes from(volume.disk(), volume.start() - v.startsEarlierBy);
  const auto rootLabel = fatRootLabel(from, rootSector * g->bytesPerSector, g->bytesPerSector);
  // A root label that is no short name rejects the whole volume.
  if (!rootLabel) return {NativeVerdict::rejected, {}};
  if (!rootLabel->empty()) v.label = *rootLabel;
  v.sectors = volume.inDiskSectors(g->totalSectors, g->bytesPerSector);
  if (!fat32) v.entryTolerance = fatTolerance;
  return {NativeVerdict::recognised, v};
}

bool FatOpener::copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                               FsKind kind) const {
  if (kind != FsKind::fat32) return false;
  // A different serial also returns false, so only copies with the same serial can be reported as
  // disagreeing.
  if (bootSectorField<std::uint32_t>(boot, 67) != bootSectorField<std::uint32_t>(backup, 67)) return false;
  // Only the first 90 bytes of the backup are copied, and the main copy's hidden-sector count and
  // dirty byte are put into them, so those fields never count as a difference.
  std::vector<std::uint8_t> copy(backup.begin(), backup.begin() + describingBytes);
  takeMainCopyFields(copy, boot);
  return std::memcmp(boot.data(), copy.data(), describingBytes) != 0;
}

void FatOpener::standInForMain(std::span<std::uint8_t> backup, std::span<const std::uint8_t> boot, FsKind kind) const {
  if (kind == FsKind::fat32) takeMainCopyFields(backup, boot);
}

// Any position is accepted for any copy.
bool FatOpener::copyFitsPlace(std::span<const std::uint8_t> /*copy*/, std::uint64_t /*position*/) const { return true; }

bool FatOpener::keepsBootCopyAtEnd() const { return false; }

// Names must match exactly, case included; anything else gives FsKind::none.
FsKind FatOpener::kindNamed(std::u16string_view fileSystemName) const {
  if (fileSystemName == u"FAT12") return FsKind::fat12;
  if (fileSystemName == u"FAT16") return FsKind::fat16;
  if (fileSystemName == u"FAT32") return FsKind::fat32;
  return FsKind::none;
}

std::span<const ForcibleKind> FatOpener::forcibleKinds() const { return forcedFatKinds; }

}  // namespace orvicel
