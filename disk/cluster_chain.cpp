/*
 * Maps sectors to clusters and back on a mounted volume, and reads clusters through its source.
 * Conversions guard 64-bit overflow and accept a cluster base below zero. Reads return unreadable
 * before reaching readSectors when the cluster has no sector.
 */
#include "disk/cluster_chain.h"

#include <limits>

#include "core/activity_table.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"

namespace orvicel {

std::uint64_t sectorToCluster(const MountedVolume& volume, std::uint64_t sector) {
  const ActivityScope activity{ActivityId::sectorToCluster};
  if (volume.sectorsPerCluster == 0) return 0;
  // A base below zero skips this check, since every sector lies past it. With 8 sectors per
  // cluster and base 100, sector 117 gives 17 / 8 = cluster 2.
  if (!clusterBaseBelowZero(volume) && sector < volume.clusterBase) return 0;
  return (sector - volume.clusterBase) / volume.sectorsPerCluster;
}

std::optional<std::uint64_t> clusterToSector(const MountedVolume& volume, std::uint64_t cluster) {
  const std::uint64_t perCluster = volume.sectorsPerCluster;
  if (perCluster == 0 || cluster > volume.lastCluster) return std::nullopt;
  // Refuses a cluster whose offset would wrap 64 bits.
  if (cluster > std::numeric_limits<std::uint64_t>::max() / perCluster) return std::nullopt;
  const std::uint64_t offset = cluster * perCluster;
  if (clusterBaseBelowZero(volume)) {
    // base is -(2^64 - clusterBase): the sum is a sector only when the
    // offset reaches past it.
    if (offset < 0 - volume.clusterBase) return std::nullopt;
  } else if (offset > std::numeric_limits<std::uint64_t>::max() - volume.clusterBase) {
    return std::nullopt;
  }
  return offset + volume.clusterBase;
}

ReadOutcome readClusters(const MountedVolume& volume, std::uint64_t cluster, std::span<std::byte> buffer, std::uint32_t count) {
  const ActivityScope activity{ActivityId::readClusters};
  const auto sector = clusterToSector(volume, cluster);
  const std::uint64_t sectors = std::uint64_t{count} * volume.sectorsPerCluster;
  // The product is taken in 64 bits, so 2^30 clusters of 8 sectors gives 2^33 and is refused
  // rather than wrapping.
  if (!sector || count == 0 || sectors > std::numeric_limits<std::uint32_t>::max()) return ReadOutcome::unreadable;
  return volume.source->readSectors(*sector, buffer, static_cast<std::uint32_t>(sectors));
}

ReadOutcome readClusterSector(const MountedVolume& volume, std::uint64_t cluster, std::span<std::byte> buffer) {
  const ActivityScope activity{ActivityId::readClusterSector};
  const auto sector = clusterToSector(volume, cluster);
  if (!sector) return ReadOutcome::unreadable;
  return volume.source->readSectors(*sector, buffer, 1);
}

}  // namespace orvicel
