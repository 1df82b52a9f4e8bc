// A DynList of ScanEntry records: length / 68 records back to back. Records
// are copied out, never referred to in place, because the buffer moves when
// the list grows.
#pragma once

#include <cstdint>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

inline std::uint64_t scanEntryCount(const DynList& list) { return list.length / scanEntrySize; }

// Record `index` (below scanEntryCount) as a copy.
inline ScanEntry readScanEntry(const DynList& list, std::uint64_t index) {
  return scanEntryFromBytes(list.data + index * scanEntrySize);
}

}  // namespace orvicel
