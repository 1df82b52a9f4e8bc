// What a recovery is about to save, counted before it starts (the
// preparing dialog's rows): folders and files that pass the display
// filter, each split into deleted, detected and overwritten, and the bytes
// of those files.
#pragma once

#include <cstdint>
#include <string_view>

#include "disk/fs_kind.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct RecoveryStatistics {
  struct Counts {
    std::uint32_t total = 0;
    std::uint32_t deleted = 0;      // of them, not existing on the volume
    std::uint32_t detected = 0;     // deleted ones whose data looks intact
    std::uint32_t overwritten = 0;  // deleted ones whose data was (partly) written over
    friend bool operator==(const Counts&, const Counts&) = default;
  };
  Counts folders;
  Counts files;
  double fileBytes = 0;  // the sizes of the files, the whole recovery's progress
};

// Counts one entry of a volume of `kind`. On NTFS an entry is deleted when
// its status is a percentage (at most 100): detected at 100, overwritten
// below. Elsewhere an overwritten kind is deleted and overwritten, an entry
// that is not deleted and whose first cluster is in use exists, and any
// other is deleted and detected.
void countRecoveryEntry(RecoveryStatistics& statistics, FsKind kind, const ScanEntry& entry, bool folder);

// Whether the statistics count an entry named `name`: it passes the display
// filter the user set for the listings of its file system (no filter:
// every entry).
bool countedByDisplayFilter(FsKind kind, const ScanEntry& entry, std::u16string_view name);

}  // namespace orvicel
