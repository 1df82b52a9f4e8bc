// What the drive list shows of a volume of a file system the program reads:
// name, label, serial, sector size and size, which the file system's reader
// gives from a boot sector its own parser has accepted, and the label from
// the root folder or the volume file (FileSystemOpener::describeVolume).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvicel {

class VolumeBytes;

// The label the list shows of a volume that names none.
inline constexpr std::u16string_view unnamedVolumeLabel = u"NO NAME";

struct NativeVolume {
  std::u16string name;
  std::u16string label;  // as found; unnamedVolumeLabel (FAT12: "N/A=FAT12") when none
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

// For the file systems whose allocation table begins with the media byte
// F8 and an end-of-chain mark (FAT32, exFAT) and that keep a copy of their
// boot sector `distance` of their sectors of `sectorBytes` behind the main
// one: whether the boot sector found at `volume`'s start is that copy,
// because the table at `tableOffset` (bytes) from `distance` sectors
// earlier begins with F8 and `fill` in its fourth byte.
bool foundAtOwnBackup(const VolumeBytes& volume, std::uint64_t tableOffset, std::uint64_t distance,
                      std::uint32_t sectorBytes, std::uint8_t fill);

}  // namespace orvicel
