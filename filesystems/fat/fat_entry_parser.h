// Parsing one FAT folder entry (its long-name slots and its 8.3 slot) from
// a listing handle's folder data into a ScanEntry, existing or deleted.
// The entry's name goes into the handle (long name, else the 8.3 name);
// the record's name slot is left empty.
#pragma once

#include <cstdint>

#include "filesystems/listing/dir_handle.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Listing modes of the FAT reader.
enum class FatListMode : std::uint8_t {
  fullChecks,  // listing, search and scans
  pathWalk,    // paths and tree expansion: deleted FAT32 files not validated
};
inline constexpr FatListMode fatModeFullChecks = FatListMode::fullChecks;
inline constexpr FatListMode fatModePathWalk = FatListMode::pathWalk;

// Parses the entry whose first slot lies at `offset` of the handle's folder
// data. Returns the bytes it takes (its long-name slots plus 32), or 0 at
// the end of the folder (a zero first byte, a set running past the data).
// A slot no entry can begin with, and an entry whose 8.3 extension holds a
// byte below 0x20 or from 0x80 on, get first cluster 0xFFFFFFFF
// (unusableShortNameCluster): callers skip them; so are long-name slots
// that belong to no 8.3 slot. A long name that cannot be attached leaves
// the entry under its 8.3 name.
std::uint32_t fatParseEntry(DirHandle& handle, std::uint32_t offset, ScanEntry& out, FatListMode mode);

// The same for an entry whose first slot begins with 0xE5. Writes '_' over
// the 8.3 name's lost first byte in the handle's folder data ("IMG_" and
// "DSC_" restored for JPG names) and judges the start cluster.
std::uint32_t fatParseDeletedEntry(DirHandle& handle, std::uint32_t offset, ScanEntry& out, FatListMode mode);

}  // namespace orvicel
