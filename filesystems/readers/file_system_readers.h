// The table of file systems: one object per file system (file_system.h),
// whose readers (disk/file_system_opener.h) the mount consults in the
// table's order: exFAT, whose signature wins over a FAT32 one in the same
// sector, then FAT, then NTFS; and the object a volume no reader opens is
// explored as. The program's start-up installs it, as do tools and tests
// that mount volumes the way it does; the mount binds each volume to its
// object.
#pragma once

#include "disk/file_system_opener.h"

namespace orvicel {

FileSystemTable fileSystemReaders();

}  // namespace orvicel
