// Listing the result lists as folders: Lost files (the EntryList), RAW
// files and RAW files of one extension (the RawList) and Rebuild (the
// RebuildList, built first). Every reader's find-first / find-next uses
// these for the virtual folders; they read the result lists of the
// exploration they are handed.
//
// The first record is the folder's "." record, returned unfiltered. Each
// find-next step takes rawListLock or entryListLock for itself (Rebuild is
// read inside the caller's walk, unlocked); callers that walk a whole
// folder hold resultsWalkLock around the walk, and opening Rebuild must be
// inside it. Records are read by index from the live list (its buffer
// moves when it grows), never beyond the count it had when the folder was
// opened nor beyond its present count.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/listing/dir_handle.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Opens a list folder (isListFolder(folderId)) of `lists` (null: no
// exploration, the folder is empty): out := its "." record, size :=
// records + 1, arrayBytes := size x 68. The mask is the handle's.
std::unique_ptr<DirHandle> openListFolder(MountedVolume& volume, ResultLists* lists, std::uint32_t folderId, ScanEntry& out, std::uint32_t& size,
                                          std::int32_t& arrayBytes, std::int32_t filterFlags, std::u16string_view mask);

// The display filter of the reader that lists the folder.
using ListRecordFilter = bool (*)(const ScanEntry& entry, const DirHandle& handle);

// The next record that passes (all of them with the handle's no-filter
// flag): found with a copy of it in out (borrowed name 1), index and
// position past it; end at the end. index grows by one per record passed
// over too.
FindNext nextListRecord(DirHandle& handle, ScanEntry& out, std::uint32_t& index, ListRecordFilter passes);

}  // namespace orvicel
