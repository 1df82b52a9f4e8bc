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

// The saving statistics: the process-wide flags and mask below; `name` is
// the record's own name.
bool fatEntryPassesFilter(const ScanEntry& entry, std::u16string_view name);

// The process-wide filter that fatEntryPassesFilter applies, set when the
// user changes the display filter.
void setProcessDisplayFilter(std::int32_t flags, std::u16string_view mask);
std::int32_t processDisplayFilterFlags();
// Whether the process-wide mask is set and `name` matches none of its slots.
bool processMaskRejects(std::u16string_view name);

}  // namespace orvicel
