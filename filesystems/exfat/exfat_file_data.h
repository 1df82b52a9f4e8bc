// How the file savers and range readers (filesystems/filedata) walk the
// data of an exFAT file, which its file system hands them: FAT values up to 0xFFFFFFF7 link clusters, a file
// its Stream Extension marks contiguous (NoFatChain) runs cluster after
// cluster whatever its FAT entries say (a deleted one around the clusters
// live files hold: UnchainedLayout), and reads stop at the file's end.
#pragma once

#include "filesystems/filedata/chain_access.h"

namespace orvicel {

// The exFAT access. Every exFAT file is read along its chain; a free FAT
// entry inside it means the next cluster (a deleted file's entries are
// cleared while its data usually stays in one piece), for saving and range
// reads alike, so that what is viewed is what is saved.
const ChainAccess& exfatChainAccess();

}  // namespace orvicel
