// The deep scan's inspector of a volume's free space, as its file system
// asks for: FAT, exFAT and NTFS each have their own, a plain cluster space
// none.
#pragma once

#include <memory>

#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/free_space/free_space_inspector.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/exploration.h"
#include "scan/free_space_merge.h"

namespace orvicel {

// Null when the file system has no deep scan. `merges` (may be null) is
// told when finds are merged into the lists the folders are listed from
// (NTFS), so that a window showing those folders reads them again.
std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(const FileSystem& fileSystem, MountedVolume& volume,
                                                           Exploration& exploration, EntryChecks& checks,
                                                           MergeEvents* merges = nullptr);

}  // namespace orvicel
