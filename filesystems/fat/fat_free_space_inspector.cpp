/*
 * Adapts FAT to the deep scan. prepare reports the free clusters to scan, and isFree asks the FAT
 * about each cluster. In each run, lost folders are searched first, and their claims are passed to
 * the remnant search. Both searches add what they find through the one appender, keyed by
 * fatLostEntryKey.
 */
#include "filesystems/fat/fat_free_space_inspector.h"

#include <algorithm>
#include <limits>

#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/free_space/free_space_map.h"

namespace orvicel {
namespace {

constexpr std::uint64_t fat12RunClusters = 16;
constexpr std::uint64_t largestFreeRunBytes = 1024 * 1024;

}  // namespace

FatFreeSpaceInspector::FatFreeSpaceInspector(MountedVolume& volume, ScanResults results, EntryChecks& checks)
    : volume_(volume),
      appender_(results, fatLostEntryKey),
      folders_(volume, results, checks, appender_),
      remnants_(volume, results, appender_) {}

std::uint64_t FatFreeSpaceInspector::prepare(FreeSpaceMappingProgress&) { return freeClustersToScan(volume_); }

bool FatFreeSpaceInspector::isFree(std::uint64_t cluster) const {
  // A cluster number beyond 32 bits cannot appear in a FAT, so it is never free.
  return cluster <= std::numeric_limits<std::uint32_t>::max() &&
         isFatClusterFree(volume_, static_cast<std::uint32_t>(cluster)) == 1;
}

std::uint64_t FatFreeSpaceInspector::largestRun() const {
  if (isFat12(volume_)) return fat12RunClusters;
  // Runs are capped near 1048576 bytes; with 4096-byte clusters that is 256 clusters. A zero
  // cluster size is treated as 1, and at least one cluster is always allowed.
  return std::max<std::uint64_t>(1, largestFreeRunBytes / std::max<std::uint32_t>(volume_.bytesPerCluster, 1));
}

void FatFreeSpaceInspector::inspectRun(const FreeRun& run) {
  folders_.findLostDirectories(run.bytes, run.firstCluster, run.clusterCount);
  // The length passed covers only the run's clusters, capped by the bytes read, while the buffer
  // may also hold the extra sector.
  const std::uint64_t clusterBytes = run.clusterCount * volume_.bytesPerCluster;
  remnants_.search(run.bytes, static_cast<std::size_t>(std::min<std::uint64_t>(clusterBytes, run.bytes.size())),
                   run.firstCluster, folders_.claims());
}

}  // namespace orvicel
