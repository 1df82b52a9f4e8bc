// Folder paths on the mounted FAT volume: the path and the chain of
// folders from the root to a folder opened from a listing, and the folder
// a typed path leads to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/listing/folder_path.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

inline constexpr std::size_t fatMaxFolderChain = maxFolderChain;
using FatFolderPath = FolderPath;

// The path of a folder record named `name` (its first cluster is the
// folder): up its ".." records to the root, naming each folder by its
// record in its parent (buildFolderPath, with its "Lost files" fallback).
// `checks` judge the deleted entries met on the way. `rootText` ends with '\'.
FatFolderPath fatBuildFolderPath(MountedVolume& volume, EntryChecks& checks, const ScanEntry& folder, std::u16string_view name, std::u16string_view rootText);

inline constexpr std::int64_t fatPathRootMismatch = -1;  // another volume, more path follows
inline constexpr std::int64_t fatPathUnusable = -10;     // not this volume, or a folder on the way unreadable

struct FatResolvedPath {
  std::int64_t folder = fatPathUnusable;  // the folder id reached, or one of the two above
  std::u16string path;                    // the part of the path that was found
  std::vector<std::uint32_t> chain;       // folder ids from the root on
};

// Follows a typed path ("C:\Documents\Reports") from the root of the
// volume whose root text is `rootText`, comparing names ignoring case. A
// component that is not found, or is an overwritten folder, cuts the path
// there: the folder reached so far is returned.
FatResolvedPath fatResolvePath(MountedVolume& volume, EntryChecks& checks, std::u16string_view rootText, std::u16string_view path);

}  // namespace orvicel
