// The display filter on exFAT records: the FAT reader's predicates, as each
// exFAT handle owns its mask (so listings with masks may overlap).
#pragma once

#include <string_view>

#include "filesystems/exfat/exfat_find.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Enumerations and the search: the handle's flags and mask.
bool exfatDirEntryPassesFilter(const ScanEntry& entry, const ExfatDirHandle& handle);

// The saving statistics: whether `filter` counts the record; `name` is the
// record's own name.
bool exfatEntryPassesFilter(const ScanEntry& entry, std::u16string_view name, const StatisticsFilter& filter);

}  // namespace orvicel
