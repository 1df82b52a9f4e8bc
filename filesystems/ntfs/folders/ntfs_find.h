// Listing an NTFS folder from the EntryList: find-first, find-next until
// 0, close. A folder is named by its record (its MFT number at offset 47):
// the root (5) lists its children; an ordinary folder lists its ".."
// record, then its children; the special numbers (ntfs_folder_ids.h) list
// Lost files (the whole EntryList), Rebuild (one pseudo record per
// RebuildList record), RAW files and RAW files of one extension (the
// RawList, narrowed by the mask), after a "." record.
//
// Children come from the parent index (ntfs_folder_index.h), so listing a
// folder costs its children, not the list. Each find-next step takes
// entryListLock (rawListLock for the RAW folders) for itself; callers that
// walk a whole folder hold resultsWalkLock around the walk.
//
// Copies carry their list's name handle (borrowed name 1) and, at offset
// 20, their byte offset in their list (ntfsSourceOffset): the folder
// reference of a listed folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "filesystems/listing/dir_handle.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class NtfsFolderKind : std::uint8_t { root, ordinary, lostFiles, rebuild, rawFiles, rawFilesOfExtension };

NtfsFolderKind ntfsFolderKind(std::uint64_t recordNumber);

struct NtfsDirHandle {
  // Filter flags, mask, no-filter flag and the result lists; the list
  // folders walk their list with it.
  DirHandle list;
  // The exploration's parent index over those lists.
  NtfsFolderIndex* folders = nullptr;
  NtfsFolderKind kind = NtfsFolderKind::root;
  std::uint64_t recordNumber = 0;
  // Next child (root, ordinary folders) or pseudo record (Rebuild), and
  // where the enumeration ends.
  std::uint32_t index = 0;
  std::uint32_t end = 0;
  // With child counting: the folder's children when it was opened.
  std::uint32_t childCount = 0;
  // The folder's children in the parent index, and the index's generation
  // when the folder was opened (the children stay valid while it holds).
  const std::vector<std::uint32_t>* children = nullptr;
  std::uint64_t generation = 0;
  // The name of the record last examined: "..", "X_00_X" or a list name
  // (valid while the list's names are).
  std::u16string_view currentName;
};

// Opens a folder of the exploration whose index `folders` is. out := the ".." record of an ordinary folder, the "."
// record of a special folder, or the root's first child that passes the
// filter (none: null). index := 0 (the root: the children passed over);
// count := the records an array of the listing needs: children + 1 (the
// root: children), the list's records + 1 for the special folders.
std::unique_ptr<NtfsDirHandle> ntfsFindFirst(NtfsFolderIndex& folders, const ScanEntry& folder, ScanEntry& out, std::uint32_t& index,
                                             std::uint32_t& count, std::int32_t filterFlags, std::u16string_view mask,
                                             bool countChildren);

// The next record that passes (every one once list.noFilter is set), or
// the end. index grows by one per record examined.
FindNext ntfsFindNext(NtfsDirHandle& handle, ScanEntry& out, std::uint32_t& index);

// Ends an enumeration; null is ignored.
void ntfsCloseDir(std::unique_ptr<NtfsDirHandle> handle);

}  // namespace orvicel
