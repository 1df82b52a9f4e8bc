#include "filesystems/readers/file_system_readers.h"

#include <array>

#include "filesystems/exfat/exfat_file_system.h"
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/fat/fat_file_system.h"
#include "filesystems/ntfs/ntfs_file_system.h"

namespace orvicel {
namespace {

struct FileSystems {
  ExfatFileSystem exfat;
  FatFileSystem fat{&fatChainAccess()};
  NtfsFileSystem ntfs;
  FatFileSystem plainClusterSpace{nullptr};
  std::array<FileSystemOpener*, 3> readers{exfat.opener(), fat.opener(), ntfs.opener()};
};

FileSystems& fileSystems() {
  static FileSystems table;
  return table;
}

}  // namespace

std::span<FileSystemOpener* const> fileSystemReaders() { return fileSystems().readers; }

const FileSystem& fileSystemFor(FsKind kind) {
  FileSystems& table = fileSystems();
  if (isFatChainKind(kind)) return table.fat;
  if (kind == FsKind::exfat) return table.exfat;
  if (kind == FsKind::ntfs) return table.ntfs;
  return table.plainClusterSpace;
}

}  // namespace orvicel
