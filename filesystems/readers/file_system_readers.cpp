#include "filesystems/readers/file_system_readers.h"

#include <array>

#include "filesystems/exfat/exfat_volume_open.h"
#include "filesystems/fat/fat_volume_open.h"
#include "filesystems/ntfs/ntfs_volume_open.h"

namespace orvicel {

std::span<FileSystemOpener* const> fileSystemReaders() {
  static ExfatOpener exfat;
  static FatOpener fat;
  static NtfsOpener ntfs;
  static const std::array<FileSystemOpener*, 3> table{&exfat, &fat, &ntfs};
  return table;
}

}  // namespace orvicel
