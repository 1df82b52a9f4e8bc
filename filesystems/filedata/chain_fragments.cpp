/*
 * Counts the pieces of an entry's data by stepping from its first cluster, along its chain or its
 * chainless layout, and adding one wherever a step does not land on the next cluster.
 */
#include "filesystems/filedata/chain_fragments.h"

#include <algorithm>

#include "core/ceil_div.h"
#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/unchained_layout.h"

namespace orvicel {

std::optional<std::uint64_t> countChainFragments(const MountedVolume& volume, const ChainAccess& access,
                                                 const ScanEntry& entry) {
  const std::uint64_t size = access.dataSize(entry);
  if (size == 0) return 0;
  std::uint64_t cluster = entry.firstCluster.get();
  if (volume.bytesPerCluster == 0 || !isDataCluster(volume, access, cluster)) return std::nullopt;
  const bool chained = access.followsChain(entry);
  // A file holds no more clusters than its size needs nor than the volume
  // has: a looping chain ends there.
  const std::uint64_t clusters = std::min(ceilDiv(size, volume.bytesPerCluster), volume.lastCluster + 1);
  UnchainedLayout unchained(volume, access, entry);
  std::uint64_t fragments = 1;
  // E.g. 10000 bytes in 4096-byte clusters: 3 clusters, so 2 steps.
  for (std::uint64_t walked = 1; walked < clusters; ++walked) {
    const std::uint64_t next = chained ? access.successor(volume, entry, cluster, FreeEntryRule::endsChain, unchained)
                                       : unchained.successor(cluster);
    // A successor that names no data cluster ends the walk with the pieces reached.
    if (!isDataCluster(volume, access, next)) break;
    // Clusters 5, 6, 9 make two pieces.
    if (next != cluster + 1) ++fragments;
    cluster = next;
  }
  return fragments;
}

}  // namespace orvicel
