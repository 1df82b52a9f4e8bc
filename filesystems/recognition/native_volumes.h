// What the drive list shows of an exFAT, FAT or NTFS volume: name, label,
// serial, sector size and size, from a boot sector whose geometry the
// file system's own parser has accepted, and the label from the root folder
// or the volume file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "disk/fs_kind.h"
#include "filesystems/recognition/volume_bytes.h"

namespace orvicel {

struct NativeVolume {
  std::u16string name;
  std::u16string label;  // as found; "NO NAME" (FAT12: "N/A=FAT12") when none
  std::uint8_t fittingType = 0;
  std::uint32_t serial = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint64_t sectors = 0;  // in the disk's sectors
  // A partition entry's size is kept unless it differs from `sectors` by
  // more than this; none: the file system's size replaces it.
  std::optional<std::uint64_t> entryTolerance;
  // The sector found is the volume's own backup copy: the volume starts this
  // many disk sectors earlier.
  std::uint64_t startsEarlierBy = 0;
};

enum class NativeVerdict : std::uint8_t {
  recognised,
  geometryFails,  // the signature is there but the geometry cannot be used
  rejected,       // the root folder's label is no short name: the geometry is wrong
};

struct NativeRecognition {
  NativeVerdict verdict = NativeVerdict::geometryFails;
  NativeVolume volume;
};

// `kind` is exfat, fat12, fat16, fat32 or ntfs, as the readers' table named
// the boot sector; `volume` reads from the sector where it was found.
NativeRecognition describeNativeVolume(FsKind kind, std::span<const std::uint8_t> bootSector, const VolumeBytes& volume);

// Whether two copies of a boot sector of `kind` describe the same volume
// (same serial, or same size for NTFS) but differ in the fields that give
// its geometry: one of them was damaged or rewritten.
bool bootCopiesDisagree(FsKind kind, std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup);

// Whether a copy of a boot sector of `kind` found `position` sectors into a
// volume can be that volume's backup: an NTFS copy lies at the sector its
// own size names, so the boot sector of the next volume is not taken for it.
bool bootCopyFitsPlace(FsKind kind, std::span<const std::uint8_t> copy, std::uint64_t position);

}  // namespace orvicel
