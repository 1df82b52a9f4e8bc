// The table of file systems: one object per file system (file_system.h),
// and the readers the mount consults (disk/file_system_opener.h), in the
// order it tries them: exFAT, whose signature wins over a FAT32 one in the
// same sector, then FAT, then NTFS. The program's start-up installs the
// readers, as do tools and tests that mount volumes the way it does.
#pragma once

#include <span>

#include "disk/file_system_opener.h"
#include "disk/fs_kind.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"

namespace orvicel {

std::span<FileSystemOpener* const> fileSystemReaders();

// The object of a kind: FAT12/16/32, exFAT and NTFS their own; every other
// kind (a plain cluster space) the one that lists and saves carved entries
// only.
const FileSystem& fileSystemFor(FsKind kind);
inline const FileSystem& fileSystemOf(const MountedVolume& volume) { return fileSystemFor(volume.fsKind); }

}  // namespace orvicel
