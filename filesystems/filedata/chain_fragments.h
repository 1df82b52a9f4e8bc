// How many pieces the data of a FAT or exFAT entry lies in, walked as a
// recovery walks it: along its chain, or (a deleted FAT file) contiguously
// around the clusters live files hold.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// 0 for an empty file; none when its first cluster names no data. A chain
// that ends before the size counts the pieces it reached.
std::optional<std::uint64_t> countChainFragments(const MountedVolume& volume, const ChainAccess& access,
                                                 const ScanEntry& entry);

}  // namespace orvicel
