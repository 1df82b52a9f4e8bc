// The clusters a scan has taken as a found folder's data: ranges of
// cluster numbers, so that a folder that runs over several clusters is
// not taken again, cluster by cluster, as folders or stray entries of
// their own.
#pragma once

#include <cstdint>
#include <map>

namespace orvicel {

class ClusterClaims {
 public:
  // Claims clusters first..last (inclusive; nothing when last < first).
  void claim(std::uint64_t first, std::uint64_t last);
  bool claimed(std::uint64_t cluster) const;

 private:
  std::map<std::uint64_t, std::uint64_t> lastByFirst_;  // disjoint ranges
};

}  // namespace orvicel
