/*
 * Describes an NTFS boot sector to the drive list and partition search, and judges boot sector
 * copies against each other. describeVolume takes the geometry from the parsed sector and reads
 * the label from the $Volume record, found at a byte offset counted from the MFT's first cluster.
 * copiesDisagree and copyFitsPlace both read the 64-bit sector count stored at byte 40.
 */
#include "filesystems/ntfs/ntfs_volume_open.h"

#include <cstring>

#include "disk/boot_sector.h"
#include "disk/partitions/native_volume.h"
#include "disk/partitions/volume_bytes.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "filesystems/ntfs/ntfs_volume_label.h"

namespace orvicel {
namespace {

constexpr std::uint64_t ntfsTolerance = 524288;
constexpr std::size_t sizeOffset = 40;
constexpr std::size_t serialOffset = 72;
// The bytes the copies compare: the geometry up to the serial.
constexpr std::size_t describingBytes = 84;
// The label's bytes lie three records past the MFT's first byte: with 4096-byte clusters,
// mftCluster 4 and 1024-byte records, at 16384 + 3072 = 19456.
constexpr std::uint64_t volumeFileRecord = 3;

}  // namespace

NativeRecognition NtfsOpener::describeVolume(std::span<const std::uint8_t> boot, FsKind /*kind*/,
                                             const VolumeBytes& volume) const {
  const auto g = parseNtfsBootSector(boot);
  if (!g) return {};
  NativeVolume v;
  v.name = u"NTFS";
  v.fittingType = 0x07;
  // Only the low 32 bits of the stored 64-bit serial are kept.
  v.serial = static_cast<std::uint32_t>(bootSectorField<std::uint64_t>(boot, serialOffset));
  v.bytesPerSector = g->bytesPerSector;
  const std::uint64_t clusterBytes = std::uint64_t{g->sectorsPerCluster} * g->bytesPerSector;
  // Guards mftCluster * clusterBytes + 3 * recordBytes against 64-bit wrap; when it would wrap,
  // nothing is read and the volume gets the unnamed label.
  if (g->mftCluster <= (~std::uint64_t{0} - volumeFileRecord * g->recordBytes) / clusterBytes)
    v.label = ntfsReadVolumeLabel(volume.read(g->mftCluster * clusterBytes + volumeFileRecord * g->recordBytes,
                                              g->recordBytes));
  if (v.label.empty()) v.label = unnamedVolumeLabel;
  v.sectors = volume.inDiskSectors(g->volumeSectors, g->bytesPerSector);
  v.entryTolerance = ntfsTolerance;
  return {NativeVerdict::recognised, v};
}

bool NtfsOpener::copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                                FsKind /*kind*/) const {
  // Copies naming different sizes are taken as different volumes, so only same-size copies whose
  // first 84 bytes differ count as disagreeing.
  return bootSectorField<std::uint64_t>(boot, sizeOffset) == bootSectorField<std::uint64_t>(backup, sizeOffset) &&
         std::memcmp(boot.data(), backup.data(), describingBytes) != 0;
}

void NtfsOpener::standInForMain(std::span<std::uint8_t> /*backup*/, std::span<const std::uint8_t> /*boot*/,
                                FsKind /*kind*/) const {}

bool NtfsOpener::copyFitsPlace(std::span<const std::uint8_t> copy, std::uint64_t position) const {
  // Fewer than 512 bytes holds no full sector to take the size field from.
  return copy.size() >= 512 && bootSectorField<std::uint64_t>(copy, sizeOffset) == position;
}

bool NtfsOpener::keepsBootCopyAtEnd() const { return true; }

FsKind NtfsOpener::kindNamed(std::u16string_view fileSystemName) const {
  return fileSystemName == u"NTFS" ? FsKind::ntfs : FsKind::none;
}

std::span<const ForcibleKind> NtfsOpener::forcibleKinds() const { return {}; }

}  // namespace orvicel
