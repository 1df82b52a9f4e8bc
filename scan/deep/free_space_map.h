// The free clusters of an exFAT or NTFS volume, as its allocation bitmap
// gives them: bit n of an NTFS bitmap stands for cluster n, bit n of an
// exFAT bitmap for cluster n + 2 (the first data cluster).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/allocation_map.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// Counts the bitmap's free clusters and marks its used ones with state 1 in
// `map`. Marks already in the map (restored from a session) stay. Stops
// early, with the count so far, when `cancel` is set; 0 without a bitmap.
std::uint64_t mapFreeSpace(const MountedVolume& volume, AllocationMap& map, const std::atomic<bool>& cancel);

// Whether the scan takes cluster n as free: every cluster of a volume
// without a bitmap or marked damaged; never exFAT's clusters 0 and 1;
// otherwise when its bit is clear.
bool isClusterFree(const MountedVolume& volume, std::uint64_t cluster);

}  // namespace orvicel
