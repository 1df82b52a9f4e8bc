#include "filesystems/free_space/cluster_claims.h"

#include <algorithm>
#include <iterator>

namespace orvicel {

// Overlapping ranges are merged, so the range that starts nearest below a
// cluster is the only one that can hold it.
void ClusterClaims::claim(std::uint64_t first, std::uint64_t last) {
  if (last < first) return;
  auto at = lastByFirst_.upper_bound(first);
  if (at != lastByFirst_.begin()) {
    const auto below = std::prev(at);
    if (below->second >= first) {
      first = below->first;
      last = std::max(last, below->second);
      at = below;
    }
  }
  while (at != lastByFirst_.end() && at->first <= last) {
    last = std::max(last, at->second);
    at = lastByFirst_.erase(at);
  }
  lastByFirst_.emplace(first, last);
}

bool ClusterClaims::claimed(std::uint64_t cluster) const {
  const auto after = lastByFirst_.upper_bound(cluster);
  if (after == lastByFirst_.begin()) return false;
  return std::prev(after)->second >= cluster;
}

}  // namespace orvicel
