// Folder paths on an NTFS volume listed from the EntryList of the
// exploration whose parent index `folders` is: the path and
// the chain of folder references from the root to a folder opened from a
// listing, and the folder a typed path leads to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filesystems/listing/folder_place.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The explorer keeps at most this many folders in its chain; longer or
// looping parent chains end the walk.
inline constexpr std::size_t ntfsMaxFolderChain = 128;

struct NtfsFolderPath {
  std::u16string path;               // root text, folder names, each followed by '\'
  std::vector<NtfsFolderRef> chain;  // from the root (or Lost files) to the folder
};

// Where a listed record (a copy from ntfsFindNext) lies: up its parents by
// record number to the root. Where a parent is not in the EntryList, the
// folders below it are reached through Lost files (which lists every
// record); a chain that loops or runs deeper than ntfsMaxFolderChain puts
// the record in Lost files itself.
FolderPlace ntfsPlaceOfEntry(NtfsFolderIndex& folders, const ScanEntry& entry);

// The path of a listed folder record (a copy from ntfsFindNext, its list
// offset at offset 20), from its place (ntfsPlaceOfEntry); below Lost
// files the chain starts with the Lost files folder. `rootText` ends with
// '\'.
NtfsFolderPath ntfsBuildEntryPath(NtfsFolderIndex& folders, const ScanEntry& folder, std::u16string_view rootText);

struct NtfsResolvedPath {
  NtfsFolderRef folder = ntfsRootFolderRef;  // the deepest folder reached
  std::u16string path;                        // the part of the path that was found
  std::vector<NtfsFolderRef> chain;           // the folders passed, from the start folder on
};

// Follows a typed path ("C:\Documents\Reports") from `start` (usually the
// root), comparing names ignoring case. Empty when the first component is
// not the volume's root text or a folder on the way cannot be opened; a
// component that is not found cuts the path there.
std::optional<NtfsResolvedPath> ntfsResolvePath(NtfsFolderIndex& folders, std::u16string_view rootText, std::u16string_view path,
                                                NtfsFolderRef start = ntfsRootFolderRef);

// The folder record a reference names: the EntryList record at that
// offset, or the record of a special folder (root, Lost files). Empty for
// an offset beyond the list.
std::optional<ScanEntry> ntfsFolderRecord(NtfsFolderIndex& folders, NtfsFolderRef ref);

}  // namespace orvicel
