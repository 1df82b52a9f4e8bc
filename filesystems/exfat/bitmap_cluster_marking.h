// Filling the allocation map from an allocation bitmap (exFAT's, where bit i
// describes cluster i + 2) at mount time. Large volumes have millions of
// clusters, so the bitmap is walked a 64-bit word at a time: all-free and
// all-used words cost one test each, only mixed words are taken apart.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// Marks every cluster from 2 to the volume's last cluster whose bit is set
// with clusterUsed in the volume's allocation map (which must already be
// allocated; clusters beyond it are left out) and returns how many of them
// are free. A cluster the bitmap does not reach (a short or
// missing bitmap) is not marked and counts as free, so the count always
// agrees with the map.
std::uint64_t markUsedBitmapClusters(MountedVolume& volume, std::span<const std::uint8_t> bitmap);

// The mount's step: a fresh map for clusters 0..lastCluster, filled from the
// volume's allocation bitmap (its first allocationBitmapBytes bytes; none
// when the file system is marked damaged), and the free-cluster count.
// False when the map cannot be allocated.
bool fillAllocationMapFromBitmap(MountedVolume& volume);

}  // namespace orvicel
