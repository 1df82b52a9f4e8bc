// Where the data of a FAT or exFAT file lies when no chain says so: a
// deleted FAT file, an exFAT file in one piece (NoFatChain, or a deleted
// one whose stale chain does not hold), a file whose chain broke.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// One file's layout, made once per read of the file. While the file's first
// cluster is held by the file system (a live file in one piece, a chain
// that broke, or a deleted file written over since), the data is taken as
// contiguous: cluster + 1. When the first cluster is free, the file was
// deleted, and the clusters that live files hold now were most likely held
// when it was written too: an allocator laid the file out around them, so
// they are passed over. Decided from the tables in memory only; whether the
// first cluster is held is asked once, when a successor first needs it.
class UnchainedLayout {
 public:
  // The volume, the access and the entry outlive the layout.
  UnchainedLayout(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry)
      : volume_(volume), access_(access), entry_(entry) {}

  // The cluster after `cluster` (a data cluster of the volume) in the
  // file's data; past the volume's last cluster, lastCluster + 1.
  std::uint64_t successor(std::uint64_t cluster);

 private:
  bool laidOutAroundLiveFiles();

  const MountedVolume& volume_;
  const ChainAccess& access_;
  const ScanEntry& entry_;
  std::optional<bool> aroundLiveFiles_;
};

}  // namespace orvicel
