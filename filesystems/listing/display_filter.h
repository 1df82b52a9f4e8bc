// The display filter of the FAT and exFAT listings (display_filter_flags.h):
// which records an enumeration returns, and which ones the saving
// statistics count.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystems/listing/dir_handle.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Enumerations and the search: the handle's flags and mask. A record parsed
// from disk is named by the handle's long name, a list copy by its list's
// name, a carved record by its generated name. In the folder of one RAW
// extension the handle's mask always narrows the files, whatever the flags.
bool fatDirEntryPassesFilter(const ScanEntry& entry, const DirHandle& handle);

// The display filter the saving statistics apply: the flags and the name
// mask of the listing the recovered rows come from, the mask split once
// for the whole recovery.
struct StatisticsFilter {
  StatisticsFilter() = default;
  StatisticsFilter(std::int32_t filterFlags, std::u16string_view maskText) : flags(filterFlags), mask(maskText) {}

  std::int32_t flags = noDisplayFilter;
  NameMask mask;
};

// The saving statistics: whether `filter` counts the record; `name` is the
// record's own name.
bool fatEntryPassesFilter(const ScanEntry& entry, std::u16string_view name, const StatisticsFilter& filter);

}  // namespace orvicel
