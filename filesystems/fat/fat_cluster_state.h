// What the FAT says of one cluster of the mounted volume.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"

namespace orvicel {

// 1 when the cluster's FAT entry is 0, and always on a volume marked
// damaged (whose FAT is not trusted); 0 beyond the last cluster or beyond
// the FAT's entries.
int isFatClusterFree(const MountedVolume& volume, std::uint32_t cluster);

// Whether a FAT12/16/32 cluster within the volume and the FAT has a free
// entry (no test on other kinds, nor on a damaged volume).
bool fatEntryIsFree(const MountedVolume& volume, std::uint32_t cluster);

// Whether the volume's FAT has 12-bit entries.
inline bool isFat12(const MountedVolume& volume) { return volume.fsKind == FsKind::fat12; }

}  // namespace orvicel
