/*
 * Finds the clusters a file's recovery would read and how many of them a format check confirms,
 * reading clusters through a cache that fetches up to 16 at a time. recoverOrder gives the cluster
 * list, and confirmedClusters joins those clusters' bytes through a ClusterBytes such as
 * CachedClusters and passes them to the check.
 */
#include "recovery/reassembly/recovered_clusters.h"

#include <algorithm>
#include <cstring>

#include "core/ceil_div.h"
#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/unchained_layout.h"

namespace orvicel {
namespace {

// Clusters read ahead at once while a region is looked at.
constexpr std::uint32_t clustersReadAhead = 16;

}  // namespace

std::span<const std::uint8_t> CachedClusters::cluster(std::uint64_t cluster) {
  if (const auto known = cache_.find(cluster); known != cache_.end()) return known->second;
  const std::uint32_t clusterBytes = volume_.bytesPerCluster;
  // The count is at least one: for cluster 95 with lastCluster 100 it is 6, and for a cluster past
  // lastCluster it is 1.
  const auto count = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(clustersReadAhead, volume_.lastCluster >= cluster ? volume_.lastCluster - cluster + 1 : 1));
  std::vector<std::byte> buffer(static_cast<std::size_t>(count) * clusterBytes);
  (void)readClustersZeroFilled(volume_, access_, entry_, cluster, count, buffer.size(), buffer, buffer.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(buffer.data()) + static_cast<std::size_t>(i) * clusterBytes;
    // try_emplace leaves clusters already in the cache untouched, so a read-ahead never replaces
    // them.
    cache_.try_emplace(cluster + i, at, at + clusterBytes);
  }
  return cache_[cluster];
}

std::vector<std::uint64_t> recoverOrder(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                        std::uint64_t clusters) {
  UnchainedLayout unchained(volume, access, entry);
  std::vector<std::uint64_t> order;
  std::uint64_t cluster = entry.firstCluster.get();
  if (access.followsChain(entry)) {
    while (order.size() < clusters && isDataCluster(volume, access, cluster)) {
      order.push_back(cluster);
      cluster = access.successor(volume, entry, cluster, FreeEntryRule::meansNextCluster, unchained);
    }
    // The chain is used only when it yields all the wanted clusters; a shorter one is dropped.
    if (order.size() == clusters) return order;
    order.clear();  // the chain broke: read without it, as the saver does
    cluster = entry.firstCluster.get();
  }
  while (order.size() < clusters && isDataCluster(volume, access, cluster)) {
    order.push_back(cluster);
    cluster = unchained.successor(cluster);
  }
  return order;
}

std::uint64_t confirmedClusters(const std::vector<std::uint64_t>& order, std::uint64_t size, std::uint32_t clusterBytes,
                                const OrderCheck& check, ClusterBytes& bytes) {
  if (check.check == nullptr || clusterBytes == 0) return 0;
  // Example: a size of 10000 with 4096-byte clusters and 3 clusters gives 10000 bytes, and the
  // last copy is 1808 bytes, also capped by the bytes the cluster returned.
  const std::uint64_t wanted = std::min<std::uint64_t>(size, order.size() * std::uint64_t{clusterBytes});
  std::vector<std::uint8_t> assembled(static_cast<std::size_t>(wanted), 0);
  for (std::size_t index = 0; std::uint64_t{index} * clusterBytes < wanted; ++index) {
    const std::uint64_t at = std::uint64_t{index} * clusterBytes;
    const std::span<const std::uint8_t> data = bytes.cluster(order[index]);
    std::memcpy(assembled.data() + at, data.data(), static_cast<std::size_t>(std::min<std::uint64_t>({clusterBytes, wanted - at, data.size()})));
  }
  const OrderVerdict verdict = check.check(assembled, size);
  if (verdict.complete) return order.size();
  // The verified byte count is floored to whole clusters: 5000 verified bytes of 4096-byte
  // clusters confirm 1 cluster.
  return std::min<std::uint64_t>(order.size(), verdict.verified / clusterBytes);
}

}  // namespace orvicel
