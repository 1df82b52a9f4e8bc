// Appending entries made from MFT records to the EntryList, as the MFT
// pass, the reverse RAW scan and the merge of free-space finds do.
#pragma once

#include <span>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"
#include "scan/scan_control.h"

namespace orvicel {

enum class LostCounting : bool {
  deletedOnly,  // lostCount grows for entries whose clusters were judged (status up to 100)
  every,        // every entry is a lost one (free-space finds)
};

// Appends the entries in one piece under resultsWalkLock then
// entryListLock and counts them in mftEntryCount and lostCount. False
// when the EntryList could not grow (nothing appended; the store warned).
bool appendMftEntries(ResultLists& lists, ScanControl& control, std::span<const ScanEntry> entries,
                      LostCounting counting = LostCounting::deletedOnly);

// The same for a caller that already holds resultsWalkLock.
bool appendMftEntriesInWalk(ResultLists& lists, ScanControl& control, std::span<const ScanEntry> entries,
                            LostCounting counting);

}  // namespace orvicel
