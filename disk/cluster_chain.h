// Cluster arithmetic and cluster reads on a mounted volume: what every file
// system's walk of its chains or runs, the start-cluster validation and the
// saving code are built on. Each takes the volume it works on. The FAT's
// own chains are filesystems/fat/fat_chain.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/disk_source.h"
#include "disk/mounted_volume.h"

namespace orvicel {

// The cluster a sector lies in; 0 for a sector in front of the clusters.
std::uint64_t sectorToCluster(const MountedVolume& volume, std::uint64_t sector);

// The first sector of a cluster; empty for a cluster beyond the volume.
std::optional<std::uint64_t> clusterToSector(const MountedVolume& volume, std::uint64_t cluster);

// Reads `count` clusters from `cluster` on (readSectors' outcomes).
ReadOutcome readClusters(const MountedVolume& volume, std::uint64_t cluster, std::span<std::byte> buffer, std::uint32_t count);
// The first sector of a cluster (readSectors' outcomes; unreadable for a
// cluster beyond the volume).
ReadOutcome readClusterSector(const MountedVolume& volume, std::uint64_t cluster, std::span<std::byte> buffer);

}  // namespace orvicel
