// A read of a file's clusters that never lets stale bytes through: what the
// device did not deliver becomes zeros and is counted.
#pragma once

#include <cstdint>
#include <span>

#include "core/ceil_div.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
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
ClusterRead readClustersZeroFilled(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry, std::uint64_t cluster,
                                   std::uint32_t count, std::uint64_t bytesLeft, std::span<std::byte> buffer,
                                   std::uint64_t usefulBytes);

// Settles a read of `readBytes` bytes into the buffer (readSectors'
// result and info, sectors of `sectorBytes`): of the buffer's first
// `usefulBytes`, what the device did not deliver becomes zeros; the result
// counts those and the failed sectors inside what it delivered.
ClusterRead settleClusterRead(ReadOutcome result, const SectorReadInfo& info, std::uint64_t sectorBytes,
                              std::uint64_t readBytes, std::span<std::byte> buffer, std::uint64_t usefulBytes);

// Passes the first `bytes` of a settled read of the entry's data on to
// `to` (a file of `fileSize` bytes): its unreadable bytes are counted and
// reported, and the chunk goes to `writer` unless the device was lost.
// False, with the outcome's end set, when the file ends here.
bool passSettledRead(const ClusterRead& read, ChunkWriter& writer, const ChunkDestination& to, const ScanEntry& entry,
                     std::span<const std::byte> chunk, std::uint64_t fileSize, SaveOutcome& outcome);

// Whether a cluster holds file data on the mounted volume: 2 up to its
// last cluster, and below the access's end-of-chain bound.
bool isDataCluster(const MountedVolume& volume, const ChainAccess& access, std::uint64_t cluster);

// The clusters read at once: the recovery's chunk in whole clusters, at
// least one.
std::uint32_t chunkClusters(const MountedVolume& volume, std::uint32_t clusterBytes);

struct ClusterRun {
  std::uint32_t count = 0;  // clusters from the first on that follow each other directly
  std::uint64_t next = 0;   // the successor of the last of them
};

// The run from the data cluster `first` on: at most `limit` (at least 1)
// clusters, each the next data cluster after the one before.
template <typename Successor>
ClusterRun collectRun(const MountedVolume& volume, const ChainAccess& access, std::uint64_t first, std::uint32_t limit, Successor successor) {
  ClusterRun run{1, successor(first)};
  for (std::uint64_t cluster = first; run.count < limit && run.next == cluster + 1 && isDataCluster(volume, access, run.next);) {
    cluster = run.next;
    ++run.count;
    run.next = successor(cluster);
  }
  return run;
}

}  // namespace orvicel
