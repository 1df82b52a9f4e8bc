// Whether a folder reference read from a session can name a folder of the
// volume explored now: the root, one of the list folders, a cluster of the
// volume (FAT, exFAT) or a record the entry list holds (NTFS). A session
// saved over another volume, or damaged, names references past these; the
// explorer drops them rather than list whatever they would point at.
#pragma once

#include <cstdint>

#include "app/explorer/folder_listing.h"
#include "disk/fs_kind.h"

namespace orvicel {

struct SessionFolderBounds {
  FsKind kind = FsKind::none;
  std::uint32_t root = 0;
  std::uint64_t lastCluster = 0;     // FAT, exFAT: the highest cluster number
  std::uint64_t entryListBytes = 0;  // NTFS: folders are offsets into the entry list
};

SessionFolderBounds sessionFolderBounds(const ExploredVolume& explored);

bool folderWithinBounds(const SessionFolderBounds& bounds, std::uint32_t reference);

}  // namespace orvicel
