// The program's file-system objects, by name, for the tests that judge how
// the views list and show rows of each: the rows are made and read the way
// each object's listing rules say.
#pragma once

#include "disk/fs_kind.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel::test {

inline const FileSystem& fatFileSystem() { return fileSystemFor(FsKind::fat32); }
inline const FileSystem& exfatFileSystem() { return fileSystemFor(FsKind::exfat); }
inline const FileSystem& ntfsFileSystem() { return fileSystemFor(FsKind::ntfs); }

inline const ListingRules& fatRules() { return fatFileSystem().listingRules(); }
inline const ListingRules& exfatRules() { return exfatFileSystem().listingRules(); }
inline const ListingRules& ntfsRules() { return ntfsFileSystem().listingRules(); }

}  // namespace orvicel::test
