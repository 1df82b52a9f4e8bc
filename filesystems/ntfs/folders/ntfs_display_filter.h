// The display filter on NTFS records (display_filter_flags.h): which
// records an NTFS listing or the search returns, and which ones the saving
// statistics count. Folders carry ntfsAttributeFolder; existing records
// have status 200; names starting with '$' are metafiles.
#pragma once

#include <string_view>

#include "filesystems/listing/dir_handle.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Enumerations and the search: the handle's flags and mask; the record is
// named by its list's name (a carved one by its generated name). In the
// folder of one RAW extension the mask always narrows the files.
bool ntfsDirEntryPassesFilter(const ScanEntry& entry, const DirHandle& handle);
// The same for a list record whose name the caller has looked up already.
bool ntfsDirEntryPassesFilter(const ScanEntry& entry, const DirHandle& handle, std::u16string_view listName);

// The saving statistics: whether `filter` counts the record; `name` is the
// record's own name.
bool ntfsEntryPassesFilter(const ScanEntry& entry, std::u16string_view name, const StatisticsFilter& filter);

}  // namespace orvicel
