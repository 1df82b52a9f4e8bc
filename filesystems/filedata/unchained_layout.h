// Where the data of a FAT or exFAT file lies when no chain says so: a
// deleted FAT file, an exFAT file in one piece (NoFatChain, or a deleted
// one whose stale chain does not hold), a file whose chain broke.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The cluster after `cluster` in such a file's data. While the file's first
// cluster is held by the file system (a live file in one piece, a chain
// that broke, or a deleted file written over since), the data is taken as
// contiguous: cluster + 1. When the first cluster is free, the file was
// deleted, and the clusters that live files hold now were most likely held
// when it was written too: an allocator laid the file out around them, so
// they are passed over. Past the volume's last cluster the result is
// lastCluster + 1. `cluster` is a data cluster of the volume. Decided from
// the tables in memory only.
std::uint64_t unchainedSuccessor(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                 std::uint64_t cluster);

}  // namespace orvicel
