// The table of file-system readers the mount consults
// (disk/file_system_opener.h), in the order it tries them: exFAT, whose
// signature wins over a FAT32 one in the same sector, then FAT, then NTFS.
// The program's start-up installs it, as do tools and tests that mount
// volumes the way it does.
#pragma once

#include <span>

#include "disk/file_system_opener.h"

namespace orvicel {

std::span<FileSystemOpener* const> fileSystemReaders();

}  // namespace orvicel
