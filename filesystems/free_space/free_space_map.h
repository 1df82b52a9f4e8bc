// The free clusters of an exFAT or NTFS volume, as its allocation bitmap
// gives them: bit n of an NTFS bitmap stands for cluster n, bit n of an
// exFAT bitmap for cluster n + 2 (the first data cluster).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/allocation_map.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// Told how far the bitmap of a large volume is mapped: the mapping of
// hundreds of millions of clusters takes seconds before the scan's first
// run, and the window shows it meanwhile. Called on the scan's thread.
class FreeSpaceMappingProgress {
 public:
  virtual ~FreeSpaceMappingProgress() = default;
  virtual void mappingFreeSpace(std::uint32_t percent) = 0;
};

// Volumes of more clusters than this have their mapping's progress told.
inline constexpr std::uint64_t mappingProgressFromClusters = 15'000'000;

// Counts the bitmap's free clusters and marks its used ones with state 1 in
// `map`. Marks already in the map (restored from a session) stay. Stops
// early, with the count so far, when `cancel` is set; 0 without a bitmap.
// On a volume of more than mappingProgressFromClusters clusters `progress`
// is told the percentage about every 100,000 clusters, and 100 at the end.
std::uint64_t mapFreeSpace(const MountedVolume& volume, AllocationMap& map, const std::atomic<bool>& cancel,
                           FreeSpaceMappingProgress& progress);

// Whether the scan takes cluster n as free: every cluster of a volume
// without a bitmap or marked damaged; never exFAT's clusters 0 and 1;
// otherwise when its bit is clear.
bool isClusterFree(const MountedVolume& volume, std::uint64_t cluster);

// Free clusters a volume's scan walks: the mount's count, or every
// cluster of a volume whose file system is marked damaged.
std::uint64_t freeClustersToScan(const MountedVolume& volume);

}  // namespace orvicel
