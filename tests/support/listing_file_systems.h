// The program's file-system objects, by name, for the tests that judge how
// the views list and show rows of each: the rows are made and read the way
// each object's listing rules say.
#pragma once

#include "disk/fs_kind.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel::test {

// The object of the readers' table the mount binds a volume of `kind` to
// (read from the table itself, so that it serves before it is installed).
inline const FileSystem& fileSystemOfKind(FsKind kind) {
  const FileSystemTable table = fileSystemReaders();
  for (VolumeFileSystem* fileSystem : table.fileSystems) {
    if (fileSystem->opener()->reads(kind)) return static_cast<const FileSystem&>(*fileSystem);
  }
  return static_cast<const FileSystem&>(*table.plainClusterSpace);
}

// Binds a volume a test built by hand to the object of its kind, as the
// mount binds the volumes it mounts.
inline void bindFileSystemOfKind(MountedVolume& volume) { volume.fileSystem = &fileSystemOfKind(volume.fsKind); }

inline const FileSystem& fatFileSystem() { return fileSystemOfKind(FsKind::fat32); }
inline const FileSystem& exfatFileSystem() { return fileSystemOfKind(FsKind::exfat); }
inline const FileSystem& ntfsFileSystem() { return fileSystemOfKind(FsKind::ntfs); }

inline const ListingRules& fatRules() { return fatFileSystem().listingRules(); }
inline const ListingRules& exfatRules() { return exfatFileSystem().listingRules(); }
inline const ListingRules& ntfsRules() { return ntfsFileSystem().listingRules(); }

}  // namespace orvicel::test
