// Appending entries made from MFT records to the EntryList, as the MFT
// pass and the merge of free-space finds do.
#pragma once

#include <span>

#include "filesystems/ntfs/folders/mft_record_results.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class LostCounting : bool {
  deletedOnly,  // lostCount grows for entries whose clusters were judged (status up to 100)
  every,        // every entry is a lost one (free-space finds)
};

// Appends the entries in one piece under resultsWalkLock then
// entryListLock and counts them in the results' mftEntryCount and
// lostCount. False when the EntryList could not grow (nothing appended;
// the store warned).
bool appendMftEntries(const MftRecordResults& results, std::span<const ScanEntry> entries,
                      LostCounting counting = LostCounting::deletedOnly);

// The same for a caller that already holds resultsWalkLock.
bool appendMftEntriesInWalk(const MftRecordResults& results, std::span<const ScanEntry> entries,
                            LostCounting counting);

}  // namespace orvicel
