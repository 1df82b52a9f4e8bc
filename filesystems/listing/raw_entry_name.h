// The name a carved (RAW) record is shown and filtered by in a listing of
// its result lists: what the lists' formatter makes of it, or, where the
// lists name no formatter, "FILE" and its number.
#pragma once

#include <string>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// `lists` null: the plain name.
std::u16string listedRawEntryName(const ScanEntry& entry, const ResultLists* lists);

}  // namespace orvicel
