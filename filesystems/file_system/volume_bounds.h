// The extent of a mounted volume that records and folder references read
// back from a file (a session) are held to: no scan of the volume lists a
// record outside it, and no listing of it opens a folder outside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

struct VolumeBounds {
  std::uint64_t lastCluster = 0;
  std::uint64_t sectors = 0;  // 0: unknown, no bound
  std::uint64_t sectorBytes = 0;

  bool holdsSector(std::uint64_t sector) const { return sectors == 0 || sector < sectors; }
};

inline VolumeBounds boundsOf(const MountedVolume& volume) {
  VolumeBounds bounds;
  bounds.lastCluster = volume.lastCluster;
  // The larger of the sizes the mount knows: the file system's own and the
  // range the source gave it.
  if (volume.volumeSectors != noSector) bounds.sectors = volume.volumeSectors;
  if (volume.lastSector != noSector) bounds.sectors = std::max(bounds.sectors, volume.lastSector + 1);
  bounds.sectorBytes = volume.source != nullptr ? volume.source->sourceBytesPerSector() : 0;
  return bounds;
}

// What a folder reference of the volume explored now may name.
struct FolderReferenceBounds {
  std::uint32_t root = 0;
  std::uint64_t lastCluster = 0;     // the highest cluster number
  std::uint64_t entryListBytes = 0;  // the exploration's entry list, for folders that are offsets into it
};

// For file systems whose folders are named by their first cluster: the
// root, one of the list folders, a cluster of the volume, or a folder below
// Rebuild whose cluster is one.
inline bool holdsClusterFolder(std::uint32_t reference, const FolderReferenceBounds& bounds) {
  const auto isVolumeCluster = [&](std::uint64_t cluster) { return cluster >= 2 && cluster <= bounds.lastCluster; };
  if (reference == bounds.root || isListFolder(reference) || isVolumeCluster(reference)) return true;
  const std::optional<std::uint32_t> rebuilt = rebuildSubfolderCluster(reference);
  return rebuilt && isVolumeCluster(*rebuilt);
}

}  // namespace orvicel
