// What the system says about a mounted volume.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvicel::win32 {

// Whether the volume that holds the path is formatted NTFS.
bool isNtfsVolume(std::u16string_view path);

struct VolumeGeometry {
  std::uint64_t startSector = UINT64_MAX;  // on its physical disk
  std::uint32_t bytesPerSector = 512;
  std::uint32_t diskNumber = 0;
};

// Where a drive letter's volume lies on its physical disk. The start sector
// becomes all ones first, so a caller sees that it is unknown when the
// volume cannot be opened (nothing else changes then, and false is
// returned). Bytes per sector fall back to 512 when the system does not
// say; the disk number is left as it was when the system does not say. The
// volume is opened for reading only: this is asked of drives being recovered.
bool volumeGeometry(char16_t driveLetter, VolumeGeometry& geometry);

// The total size in bytes of the file system whose root is given ("X:\"),
// as the free-space query reports it; 0 when the system does not say. The
// mount sizes a drive letter's volume by the smaller of this and the
// device's length.
std::uint64_t fileSystemTotalBytes(std::u16string_view root);

}  // namespace orvicel::win32
