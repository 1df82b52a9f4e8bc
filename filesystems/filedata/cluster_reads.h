// A read of a file's clusters that never lets stale bytes through: what the
// device did not deliver becomes zeros and is counted.
#pragma once

#include <cstdint>
#include <span>

#include "filesystems/filedata/chain_access.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct ClusterRead {
  std::uint64_t unreadableBytes = 0;  // of the useful bytes: zeros in place of data
  bool deviceLost = false;            // the wait for a disconnected device was ended
};

// Reads `count` clusters from `cluster` on (see ChainAccess) into the
// buffer. Of its first `usefulBytes`, what the device failed or what lies
// outside the volume's data clusters (below 2, beyond the last) is zeros,
// and counted; clusters outside are not read at all.
ClusterRead readClustersZeroFilled(ChainAccess& access, const ScanEntry& entry, std::uint64_t cluster,
                                   std::uint32_t count, std::uint64_t bytesLeft, std::span<std::byte> buffer,
                                   std::uint64_t usefulBytes);

// Whether a cluster holds file data on the mounted volume: 2 up to its
// last cluster, and below the access's end-of-chain bound.
bool isDataCluster(const ChainAccess& access, std::uint64_t cluster);

}  // namespace orvicel
