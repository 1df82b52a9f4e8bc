// What a recovery is about to save, counted before it starts (the
// preparing dialog's rows): folders and files, each split into deleted,
// detected and overwritten, and the bytes of the files.
#pragma once

#include <cstdint>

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

}  // namespace orvicel
