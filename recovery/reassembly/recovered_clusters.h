// A file's clusters as Recover reads them, and the volume's clusters read
// once each while files are put together or judged.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/store/scan_entry.h"
#include "recovery/reassembly/cluster_order_search.h"

namespace orvicel {

// The volume's clusters, each read once (with a few after it) and kept;
// what the device fails is zeros.
class CachedClusters final : public ClusterBytes {
 public:
  CachedClusters(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry)
      : volume_(volume), access_(access), entry_(entry) {}

  std::span<const std::uint8_t> cluster(std::uint64_t cluster) override;

 private:
  const MountedVolume& volume_;
  const ChainAccess& access_;
  const ScanEntry& entry_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> cache_;
};

// The first `clusters` clusters Recover reads for the entry, as its saver
// walks them: along the chain while it holds, else from the first cluster
// without one (fewer where its data ends).
std::vector<std::uint64_t> recoverOrder(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                        std::uint64_t clusters);

// How many of the first clusters of `order` the check confirms for a file
// of `size` bytes: all of them when it confirms the whole file.
std::uint64_t confirmedClusters(const std::vector<std::uint64_t>& order, std::uint64_t size, std::uint32_t clusterBytes,
                                const OrderCheck& check, ClusterBytes& bytes);

}  // namespace orvicel
