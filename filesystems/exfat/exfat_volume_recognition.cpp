/*
 * Reads what the drive list and the partition search need from an exFAT boot sector.
 * describeVolume parses the sector and builds a NativeVolume with its serial, size and root-folder
 * label. When the sector turns out to be the volume's backup, it first moves the volume start
 * back. copiesDisagree compares a boot sector with its backup, and the other overrides give fixed
 * exFAT answers.
 */
#include "filesystems/exfat/exfat_volume_open.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "disk/boot_sector.h"
#include "disk/partitions/native_volume.h"
#include "disk/partitions/volume_bytes.h"
#include "filesystems/exfat/exfat_boot_record_copies.h"
#include "filesystems/exfat/exfat_boot_sector.h"
#include "filesystems/exfat/exfat_volume_label.h"

namespace orvicel {
namespace {

// The 32-bit serial is read from byte 100 of the boot sector.
constexpr std::size_t serialOffset = 100;
// The bytes the copies compare: the geometry up to the boot code.
constexpr std::size_t describingBytes = 90;

constexpr std::array<ForcibleKind, 1> forcedExfat{{{FsKind::exfat, u"EXFAT(-)"}}};

}  // namespace

NativeRecognition ExfatOpener::describeVolume(std::span<const std::uint8_t> boot, FsKind /*kind*/,
                                              const VolumeBytes& volume) const {
  const auto g = parseExfatBootSector(boot);
  if (!g) return {};
  NativeVolume v;
  v.name = u"EXFAT";
  v.fittingType = 0x07;
  v.serial = bootSectorField<std::uint32_t>(boot, serialOffset);
  v.bytesPerSector = g->bytesPerSector;
  // Gives the root folder's byte offset from the volume start. For example, heap 2048, root
  // cluster 5, 8 sectors per cluster and 512-byte sectors give (2048 + 3 x 8) x 512 = 1060864.
  const std::uint64_t rootOffset =
      (g->clusterHeapOffset + std::uint64_t{g->rootCluster - 2} * g->sectorsPerCluster) * g->bytesPerSector;
  // Only the root's first cluster is probed for the label, capped at maxProbeReadBytes.
  const std::size_t rootBytes = std::min<std::size_t>(std::size_t{g->sectorsPerCluster} * g->bytesPerSector,
                                                      maxProbeReadBytes);
  // FatOffset is stored at byte 80. From it, the boot region's size and the sector size,
  // foundAtOwnBackup decides whether this sector is the backup; in that case the volume starts
  // that many disk sectors earlier.
  const std::uint64_t fatOffset = std::uint64_t{bootSectorField<std::uint32_t>(boot, 80)} * g->bytesPerSector;
  if (foundAtOwnBackup(volume, fatOffset, exfatBootRegionSectors, g->bytesPerSector, 0xFF))
    v.startsEarlierBy = volume.inDiskSectors(exfatBootRegionSectors, g->bytesPerSector);
  // The root is read relative to the corrected start, so a volume found through its backup still
  // reaches its own root folder.
  const VolumeBytes from(volume.disk(), volume.start() - v.startsEarlierBy);
  v.label = exfatReadVolumeLabel(from.read(rootOffset, rootBytes));
  // No label entry, or one with no characters, both end as unnamedVolumeLabel.
  if (v.label.empty()) v.label = unnamedVolumeLabel;
  v.sectors = volume.inDiskSectors(g->volumeSectors, g->bytesPerSector);
  return {NativeVerdict::recognised, v};
}

bool ExfatOpener::copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                                 FsKind /*kind*/) const {
  // The copies disagree only when the serials match and the first 90 bytes still differ; copies
  // with different serials never count as disagreeing.
  return bootSectorField<std::uint32_t>(boot, serialOffset) == bootSectorField<std::uint32_t>(backup, serialOffset) &&
         std::memcmp(boot.data(), backup.data(), describingBytes) != 0;
}

void ExfatOpener::standInForMain(std::span<std::uint8_t> /*backup*/, std::span<const std::uint8_t> /*boot*/,
                                 FsKind /*kind*/) const {}

bool ExfatOpener::copyFitsPlace(std::span<const std::uint8_t> /*copy*/, std::uint64_t /*position*/) const {
  return true;
}

bool ExfatOpener::keepsBootCopyAtEnd() const { return false; }

FsKind ExfatOpener::kindNamed(std::u16string_view fileSystemName) const {
  return fileSystemName == u"EXFAT" ? FsKind::exfat : FsKind::none;
}

std::span<const ForcibleKind> ExfatOpener::forcibleKinds() const { return forcedExfat; }

}  // namespace orvicel
