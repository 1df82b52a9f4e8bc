// How the file savers and range readers (filesystems/filedata) walk the
// data of a FAT12/16/32 file, which the FAT file system hands them: an
// existing file along its chain, a deleted one (its chain cleared)
// contiguously from its first cluster, around the clusters of live files;
// 32 bits of size.
#pragma once

#include "filesystems/filedata/chain_access.h"

namespace orvicel {

const ChainAccess& fatChainAccess();

}  // namespace orvicel
