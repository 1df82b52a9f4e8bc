// The path of an exFAT folder opened from a listing, and the chain of
// folders from the root down to it.
#pragma once

#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/listing/folder_path.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The path of a folder record named `name` (its first cluster is the
// folder). exFAT folders hold no ".." entry, so the parents are found by a
// search of the folder tree from the root (folders only, live and deleted,
// overwritten ones passed over), which ends once the folder is met. A
// folder the search does not reach, within maxFolderChain levels and
// exfatMaxPathSearchFolders folders, gets the "Lost files" path of
// buildFolderPath. `checks` judge the deleted entries listed. `rootText` ends with '\'.
FolderPath exfatBuildFolderPath(MountedVolume& volume, EntryChecks& checks, const ScanEntry& folder, std::u16string_view name, std::u16string_view rootText);

// The most folders one path search opens.
inline constexpr std::size_t exfatMaxPathSearchFolders = 65536;

}  // namespace orvicel
