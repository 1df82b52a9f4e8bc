// What an image file holds, judged by its first sectors, and the size of a
// drive letter's volume: questions the start window asks before it mounts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "disk/disk_source.h"

namespace orvicel {

inline constexpr int imageIsVolume = 0;     // a volume image, or unreadable
inline constexpr int imageIsWholeDisk = 1;  // a disk image with a partition table
inline constexpr int imageIsVmdk = 2;       // a virtual disk the VMDK library opens

// 2 when the VMDK library opens the file; 1 when its first sector holds a
// partition table with at least one plausible entry (and is not itself a
// volume's boot sector), or, with sector 0 no boot sector at all, the sector
// at LBA 63 (where old tools put the first partition) ends in 55 AA; 0
// otherwise. The file is only read, opened through the source's opener.
int classifyImageFile(const DiskSource& source, std::u16string_view path);

// The first-sector test of classifyImageFile on bytes in memory:
// `fileSectors` is the image's size in sectors (partition entries must start
// inside it), `sector63` empty when the file is shorter.
int classifyImageSectors(std::span<const std::uint8_t> sector0, std::span<const std::uint8_t> sector63,
                         std::uint64_t fileSectors);

// The size in sectors of a drive letter's volume, and its sector size in
// *bytesPerSector; 0 when it cannot be opened or tells no size.
std::uint64_t logicalDriveSectorCount(const DiskSource& source, char16_t letter, std::int32_t* bytesPerSector);

}  // namespace orvicel
