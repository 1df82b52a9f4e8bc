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
  // Listed and judged as FAT, without chains: only its carved entries
  // have data.
  FatFileSystem plainClusterSpace{nullptr};
  std::array<VolumeFileSystem*, 3> ordered{&exfat, &fat, &ntfs};
};

}  // namespace

FileSystemTable fileSystemReaders() {
  static FileSystems table;
  // A volume no reader places is mounted, and recorded in its sessions,
  // as NTFS.
  return {.fileSystems = table.ordered, .plainClusterSpace = &table.plainClusterSpace, .unplacedKind = FsKind::ntfs};
}

}  // namespace orvicel
