// Reading a file's bytes through its runs: data runs cluster by cluster
// from the volume, sparse runs as zeros.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/data/data_piece.h"
#include "filesystems/ntfs/data_runs.h"

namespace orvicel {

class RunDataReader {
 public:
  // `runs` (from VCN 0, one after the other) and the volume must outlive
  // the reader; `buffer` holds at least one cluster.
  RunDataReader(const MountedVolume& volume, const std::vector<RunExtent>& runs, std::span<std::byte> buffer);

  // At most `maxBytes` from `offset` on, as many as the buffer holds of the
  // clusters that cover them. Clusters the device fails, or that lie past
  // the volume's end, are zeros and counted. Empty past the last run.
  DataPiece read(std::uint64_t offset, std::uint64_t maxBytes);

 private:
  // Reads `count` clusters from `lcn` on into `target`; counts the failed
  // bytes among its first `usefulBytes`. False when the device was lost.
  bool readClusters(std::uint64_t lcn, std::uint64_t count, std::span<std::byte> target, std::uint64_t usefulBytes,
                    std::uint64_t& unreadable) const;

  const MountedVolume& volume_;
  const std::vector<RunExtent>& runs_;
  std::span<std::byte> buffer_;
  std::uint64_t clusterBytes_;
  std::uint64_t bufferClusters_;
};

}  // namespace orvicel
