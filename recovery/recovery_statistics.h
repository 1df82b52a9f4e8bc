// What a recovery is about to save, counted before it starts (the
// preparing dialog's rows): folders and files that pass the display
// filter, each split into deleted, detected and overwritten, and the bytes
// of those files.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystems/file_system/file_system.h"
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

// Counts one entry of a volume of `fileSystem`, deleted, detected or
// overwritten as its file system judges it.
void countRecoveryEntry(RecoveryStatistics& statistics, const FileSystem& fileSystem, const ScanEntry& entry,
                        bool folder);

}  // namespace orvicel
