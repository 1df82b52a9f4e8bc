// Filling the allocation map of a FAT volume from its FAT at mount time.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"

namespace orvicel {

// Marks every cluster from 2 to the last whose FAT entry is not free with
// state 1 (clusterUsed) in the volume's allocation map, which the caller
// has allocated for clusters 0..lastCluster. Returns the number of free
// clusters: those whose entry is 0, and those the FAT has no entry for
// (all of them when no FAT is loaded). Reads the FAT straight, without a
// call per cluster.
std::uint32_t markUsedFatClusters(MountedVolume& volume);

}  // namespace orvicel
