// What became of an entry, as the recovery's statistics count it.
#pragma once

#include <cstdint>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class EntryDeletion : std::uint8_t {
  present,      // not deleted
  detected,     // deleted, its data still there as far as can be told
  overwritten,  // deleted, its clusters taken by something else
};

// FAT and exFAT entries (and carved ones): overwritten when the listing
// marked the entry so, deleted when its deleted flag is set or it is not
// allocated.
EntryDeletion clusterEntryDeletion(const ScanEntry& entry);

}  // namespace orvicel
