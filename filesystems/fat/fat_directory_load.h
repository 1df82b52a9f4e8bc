// Reading a FAT folder's data into a listing handle: the fixed FAT12/16
// root, a folder's cluster chain, or (for a folder whose chain is broken or
// freed) the run of clusters that still looks like folder data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"
#include "filesystems/listing/dir_handle.h"

namespace orvicel {

// A FAT folder never holds more than 65,536 entries.
inline constexpr std::uint32_t fatMaxFolderBytes = 65536 * 32;

// Whether a cluster holds the start of a folder: its first slot "." and its
// second beginning "..", or a volume label with no cluster and no size (a
// root folder). Reads the cluster's first sector into `work`.
int isDirectoryCluster(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> work);

// The bytes of folder data that seem to follow a cluster whose chain cannot
// be used: whole clusters of acceptable slots, plus 512; 512 for a cluster
// beyond the volume. Reads two clusters at a time into `work` (at least two
// clusters long), never more than fatMaxFolderBytes.
std::uint32_t fatScanDirLength(const MountedVolume& volume, std::uint32_t cluster, std::span<std::byte> work);

// Fills the handle's folder data from the folder at `cluster`: its chain
// when it has one, else the estimated run of clusters; at most
// fatMaxFolderBytes. The handle's work buffer must be allocated. Returns the
// bytes read (the handle's size), 0 when nothing could be read.
std::uint32_t fatLoadDirectory(const MountedVolume& volume, std::uint32_t cluster, DirHandle& handle);

// Fills the handle's folder data from the fixed FAT12/16 root folder, sized
// by the volume's layout (its root-entry count). Returns the bytes read.
std::uint32_t fatLoadFixedRoot(const MountedVolume& volume, DirHandle& handle);

}  // namespace orvicel
