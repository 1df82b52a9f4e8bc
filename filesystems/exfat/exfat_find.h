// Listing an exFAT folder: find-first, find-next until 0, close, as the
// other readers do (filesystems/listing). Folder ids are clusters and the
// VirtualFolderId values of the result lists; Rebuild and the lost folders
// below it (0x11000000 + c) list only their "." record on exFAT.
//
// exFAT keeps no "." or ".." entries on disk, and a folder's cluster alone
// does not tell where its data lies (a contiguous folder's FAT entries mean
// nothing). So a folder is opened by an ExfatFolderRef: its cluster, the
// folder it was listed in, and its Stream Extension's allocation and
// length. exfatFolderOf makes one from a record a listing returned; every
// on-disk record carries the folder it was listed in (offset 60), so the
// ".." of a folder comes from the listing that found it, not from what the
// explorer happens to show.
//
// A record parsed from disk has its name in the handle (currentLongName)
// until the next call and borrowed name 0; a list copy carries its list's
// name handle and borrowed name 1. After every call out's folder id is the
// folder's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_chain.h"
#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/exfat/exfat_folder_read.h"
#include "filesystems/listing/dir_handle.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct ExfatFolderRef {
  std::uint32_t id = 0;                 // a cluster, or a VirtualFolderId (or Rebuild) value
  std::optional<std::uint32_t> parent;  // the folder that lists it; none for the root or when unknown
  ExfatAllocation allocation = ExfatAllocation::fatChain;
  std::uint64_t dataLength = 0;  // the Stream Extension's DataLength; 0: unknown
  // A folder on disk for certain: its cluster is listed even where its
  // number equals one of the ids of the virtual folders (huge volumes).
  bool onDisk = false;
};

// A folder by its id alone: the root, a list folder, or a folder whose
// parent is unknown (it is then listed without a ".." record).
ExfatFolderRef exfatFolderById(std::uint32_t id);

// The folder a folder record names, on disk: its first cluster, its
// allocation and length, and its parent when the record tells it (one that
// an exFAT listing returned names the folder it was listed in both as its
// folder and its parent). A ".." record names the parent, whose own parent
// it does not know.
ExfatFolderRef exfatFolderOf(const ScanEntry& record);

// The exFAT listing state: the shared head (the mask, the filter, the long
// name of the current record, the list position) and the folder's data
// with the entry-set parser that walks it.
struct ExfatDirHandle {
  // What is listed: a folder on disk, a result list, or Rebuild's "." alone.
  enum class Source : std::uint8_t { disk, resultList, rebuildDot };

  Source source = Source::disk;
  DirHandle common;
  ExfatFolderData data;
  ExfatEntrySetContext parser;

  std::u16string_view currentLongName() const { return common.currentLongName(); }
};

// Opens a folder; `checks` judge its deleted entries; the list folders list `lists`, the result lists of the
// exploration (null: none, they are empty). out := its first record: the ".." record of a folder
// other than the root whose parent is known (unfiltered; in exfatModeScan
// the first entry set instead), a list folder's "." record (unfiltered), or
// the first entry set that passes the filter. index := the bytes (on disk)
// or records consumed; size := bytes of folder data, or the list's records
// plus one; arrayBytes := the room an array of every record needs. Null
// when the folder cannot be read or has no record to return (nothing to
// close then).
std::unique_ptr<ExfatDirHandle> exfatFindFirst(MountedVolume& volume, EntryChecks& checks, ResultLists* lists, const ExfatFolderRef& folder, ScanEntry& out, ExfatListMode mode,
                                               std::uint32_t& index, std::uint32_t& size, std::int32_t& arrayBytes,
                                               std::int32_t filterFlags, std::u16string_view mask);

// The next record that passes the filter (every record once the handle's
// no-filter flag is set), or the end. A damaged entry set is stepped over;
// it ends only itself. index grows by what was read.
FindNext exfatFindNext(ExfatDirHandle& handle, ScanEntry& out, ExfatListMode mode, std::uint32_t& index);

// Ends an enumeration; a null handle is ignored.
void exfatCloseDir(std::unique_ptr<ExfatDirHandle> handle);

}  // namespace orvicel
