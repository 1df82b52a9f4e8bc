// Listing a FAT folder: find-first, find-next until 0, close. Folder ids
// are clusters, 1 for the fixed FAT12/16 root, VirtualFolderId values for
// the result lists, and 0x11000000 + c for the lost folder at cluster c
// opened below Rebuild. Every call reads the volume it is given afresh;
// the handle keeps that volume for find-next.
//
// A record parsed from disk has its name in the handle (currentLongName)
// until the next call and borrowed name 0; a record copied from a list
// carries its list's name handle and borrowed name 1. After every call
// out's folder id is the folder's. Records with first cluster
// unusableShortNameCluster are returned too, for the caller to skip.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/listing/dir_handle.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Opens a folder; `checks` judge its deleted entries; the list folders list `lists`, the result lists of the
// exploration (null: none, they are empty). out := its first record that passes the filter (a list
// folder's "." record, unfiltered); index := the bytes (on-disk) or records
// consumed; size := bytes of folder data, or the list's records plus one;
// arrayBytes := the room an array of every record needs. Null when the
// folder cannot be read, does not look like a folder, or has no record that
// passes (nothing to close then).
std::unique_ptr<DirHandle> fatFindFirst(MountedVolume& volume, EntryChecks& checks, ResultLists* lists, std::uint32_t folderId, ScanEntry& out, FatListMode mode, std::uint32_t& index,
                                        std::uint32_t& size, std::int32_t& arrayBytes, std::int32_t filterFlags,
                                        std::u16string_view mask);

// The next record that passes the filter (every record once the handle's
// no-filter flag is set), or the end. index grows by what was read.
FindNext fatFindNext(DirHandle& handle, ScanEntry& out, FatListMode mode, std::uint32_t& index);

// Ends an enumeration; a null handle is ignored.
void fatCloseDir(std::unique_ptr<DirHandle> handle);

}  // namespace orvicel
