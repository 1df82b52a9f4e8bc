// The deep scan's inspector of a volume's free space, as its file system
// asks for: FAT, exFAT and NTFS each have their own, a plain cluster space
// none.
#pragma once

#include <memory>

#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/deep/free_space_inspector.h"
#include "scan/exploration.h"

namespace orvicel {

// Null when the file system has no deep scan.
std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(const FileSystem& fileSystem, MountedVolume& volume,
                                                           Exploration& exploration, EntryChecks& checks);

}  // namespace orvicel
