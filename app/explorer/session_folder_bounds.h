// Whether a folder reference read from a session can name a folder of the
// volume explored now, as its file system judges: the root, one of the list
// folders, a cluster of the volume (FAT, exFAT) or a record the entry list
// holds (NTFS). A session saved over another volume, or damaged, names
// references past these; the explorer drops them rather than list whatever
// they would point at.
#pragma once

#include <cstdint>

#include "app/explorer/folder_listing.h"
#include "filesystems/file_system/file_system.h"

namespace orvicel {

struct SessionFolderBounds {
  const FileSystem& fileSystem;
  FolderReferenceBounds folders;
};

SessionFolderBounds sessionFolderBounds(const ExploredVolume& explored);

bool folderWithinBounds(const SessionFolderBounds& bounds, std::uint32_t reference);

}  // namespace orvicel
