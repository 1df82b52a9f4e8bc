// Finding the structures of a FAT16 or FAT32 volume whose boot sector is
// lost (the mount calls these when the kind is forced), and the FAT32 test
// of the partition search.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// FAT16: the second FAT copy is looked for behind the smallest FAT the
// volume's size and cluster size (the volume's sectorsPerCluster) allow;
// the first non-zero sector after that copy is the fixed root (512
// entries). Replaces the volume's FAT, allocation map and geometry.
// 1 when found.
int mountFat16WithoutBootSector(MountedVolume& volume);

// FAT32: a FAT start among the first sectors, then for each cluster size
// (the drive settings' one, else 128 down to 1 sectors) the place where
// the FAT must end: a second FAT copy or the data area there fixes the
// layout; the root is the first cluster from 2 on that looks like one.
// Replaces the volume's FAT, allocation map and geometry. 1 when found.
int mountFat32WithoutBootSector(MountedVolume& volume);

// Whether a cluster can hold the FAT32 root folder: its first sector is no
// plain text, is no subfolder (". "), and its first slot names a cluster
// within the volume.
int isFatRootCandidate(const MountedVolume& volume, std::uint32_t cluster);

// Partition search: a "FAT32" boot sector at `sector` whose FAT is not where
// its reserved-sector count says, but 2 or 6 sectors earlier. 1 with that
// correction; 0 when the FAT is where declared or nowhere near.
int isFat32BootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> bootSector, std::uint32_t& correction);

}  // namespace orvicel
