/*
 * Answers cluster questions on an exFAT volume: single FAT entries, the next cluster of a chain,
 * how far a chain or contiguous run reaches, whether the bitmap marks a cluster free, and whether
 * a deleted file's leftover chain still holds. Every FAT read goes through exfatFatEntry, bounded
 * by both lastCluster and the FAT actually loaded, and every step is range-checked with
 * isVolumeCluster so walks stay within clusters 2 to lastCluster. Counting is handed to walkChain,
 * with exfatChainEnd as its only end.
 */
#include "filesystems/exfat/exfat_chain.h"

#include <algorithm>
#include <unordered_set>

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/ceil_div.h"
#include "core/chain_walk.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

constexpr std::uint32_t firstDataCluster = 2;

bool isVolumeCluster(const MountedVolume& volume, std::uint64_t cluster) {
  return cluster >= firstDataCluster && cluster <= volume.lastCluster;
}

// The FAT link out of a cluster while the chain goes on, or exfatChainEnd.
std::uint32_t chainLink(const MountedVolume& volume, std::uint32_t cluster) {
  const std::uint32_t entry = exfatFatEntry(volume, cluster);
  // Unlike exfatNextCluster, an entry of 0 ends the chain here, as do 1, end marks and the
  // bad-cluster mark, since none lies in 2..lastCluster.
  return isVolumeCluster(volume, entry) ? entry : exfatChainEnd;
}

}  // namespace

std::uint32_t exfatFatEntry(const MountedVolume& volume, std::uint32_t cluster) {
  const ActivityScope activity{ActivityId::exfatFatEntry};
  if (cluster > volume.lastCluster) return exfatChainEnd;
  // With no FAT loaded every cluster links to the next, so every chain reads as contiguous.
  if (volume.fat.empty()) return cluster + 1;
  // The loaded FAT may be shorter than the geometry says; the smaller count keeps the read inside
  // the buffer.
  const std::uint64_t entries = std::min<std::uint64_t>(volume.fatEntries, volume.fat.size() / 4);
  if (cluster >= entries) return exfatChainEnd;
  return loadLittleEndian<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(volume.fat.data()) +
                                         std::size_t{cluster} * 4);
}

std::uint32_t exfatNextCluster(const MountedVolume& volume, std::uint32_t cluster, ExfatAllocation allocation) {
  const ActivityScope activity{ActivityId::exfatNextCluster};
  if (!isVolumeCluster(volume, cluster)) return exfatChainEnd;
  const std::uint32_t following = cluster + 1;
  const std::uint32_t entry =
      allocation == ExfatAllocation::contiguous ? following : exfatFatEntry(volume, cluster);
  // Example: cluster 5 with entry 0 gives 6; with entry 0xFFFFFFFF it fails the range check below
  // and the chain ends.
  const std::uint32_t next = entry == 0 ? following : entry;
  return isVolumeCluster(volume, next) ? next : exfatChainEnd;
}

namespace {

// How many distinct clusters a walk from `start` passes before `next` ends
// it (exfatChainEnd) or brings it back to a cluster it passed, counting no
// further than `limit`.
template <typename Next>
std::uint64_t distinctClusters(std::uint32_t start, Next next, std::uint64_t limit) {
  const auto classify = [](std::uint32_t cluster) {
    return cluster == exfatChainEnd ? ChainLink::end : ChainLink::follows;
  };
  return walkChain(start, next, classify, limit).links;
}

}  // namespace

std::uint64_t exfatChainLength(const MountedVolume& volume, std::uint32_t start, std::uint64_t limit) {
  const ActivityScope activity{ActivityId::exfatChainLength};
  if (!isVolumeCluster(volume, start) || volume.bytesPerCluster == 0) return 0;
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  const auto link = [&volume](std::uint32_t cluster) { return chainLink(volume, cluster); };
  // The cap of limit / clusterBytes + 1 clusters lets the count pass the limit by one cluster:
  // limit 10000 with 4096-byte clusters allows 3 clusters, 12288 bytes.
  return distinctClusters(start, link, limit / clusterBytes + 1) * clusterBytes;
}

std::uint64_t exfatWalkClusters(const MountedVolume& volume, std::uint32_t start, ExfatAllocation allocation,
                                std::uint64_t limit) {
  if (!isVolumeCluster(volume, start) || limit == 0) return 0;
  const auto step = [&volume, allocation](std::uint32_t cluster) { return exfatNextCluster(volume, cluster, allocation); };
  return distinctClusters(start, step, limit);
}

std::uint32_t exfatContiguousRun(const MountedVolume& volume, std::uint32_t cluster, std::uint64_t byteLimit) {
  const ActivityScope activity{ActivityId::exfatContiguousRun};
  if (!isVolumeCluster(volume, cluster) || volume.bytesPerCluster == 0) return 0;
  const std::uint64_t maxClusters = std::min<std::uint64_t>(byteLimit / volume.bytesPerCluster,
                                                            volume.lastCluster - cluster + 1);
  std::uint32_t count = 0;
  // The start cluster counts once it fits; each further one needs its predecessor's entry to name
  // it. Entries 10→11, 11→12, 12→end from cluster 10 give 3.
  while (count < maxClusters) {
    ++count;
    if (exfatFatEntry(volume, cluster) != cluster + 1) break;
    ++cluster;
  }
  return count;
}

bool exfatIsClusterFree(const MountedVolume& volume, std::uint64_t cluster) {
  const ActivityScope activity{ActivityId::exfatIsClusterFree};
  if (!isVolumeCluster(volume, cluster)) return false;
  const std::uint64_t bit = cluster - firstDataCluster;
  const std::uint64_t bitmapBytes = std::min<std::uint64_t>(volume.allocationBitmapBytes, volume.allocationBitmap.size());
  // Cluster 13 is bit 11: byte 1, bit 3. Past the shorter of the declared and loaded bitmap, a
  // cluster counts as free.
  if (bit / 8 >= bitmapBytes) return true;
  const auto* bitmap = reinterpret_cast<const std::uint8_t*>(volume.allocationBitmap.data());
  return (bitmap[static_cast<std::size_t>(bit / 8)] >> (bit % 8) & 1) == 0;
}

bool exfatStaleChainHolds(const MountedVolume& volume, std::uint32_t first, std::uint64_t size) {
  if (volume.bytesPerCluster == 0 || volume.fatBytes == 0 || !isVolumeCluster(volume, first)) return false;
  const std::uint64_t needed = ceilDiv(size, volume.bytesPerCluster);
  // A chain longer than the volume must visit a cluster twice.
  if (needed == 0 || needed > volume.lastCluster - 1) return false;
  std::unordered_set<std::uint32_t> visited;
  std::uint32_t cluster = first;
  for (std::uint64_t i = 0; i < needed; ++i) {
    if (!isVolumeCluster(volume, cluster) || !exfatIsClusterFree(volume, cluster) || !visited.insert(cluster).second) {
      return false;
    }
    // The first cluster is exempt because the entry-set parser marks it as a file start in the
    // allocation map before calling this.
    if (i > 0 && allocMapGet(volume.allocationMap, cluster) != 0) return false;
    const std::uint32_t next = exfatFatEntry(volume, cluster);
    // Only the last needed cluster must carry an end mark; earlier entries are followed raw and
    // caught by the checks on the next pass. Size 5000 with 4096-byte clusters needs 2.
    if (i + 1 == needed) return isExfatEndMark(next);
    cluster = next;
  }
  return false;
}

}  // namespace orvicel
