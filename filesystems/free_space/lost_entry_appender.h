// Appending the FAT and exFAT finds of the deep scan to the EntryList:
// under resultsWalkLock then entryListLock, with the name copied into the
// list's names, the status the scan gives its finds, and each one counted
// as lost.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/free_space/lost_entry_index.h"
#include "filesystems/free_space/scan_results.h"

namespace orvicel {

// The parent of a find whose folder is not known.
inline constexpr std::uint32_t noKnownParentFolder = 0xAA000001;

// Folders are not judged by their clusters (status 245), entries whose
// start cluster holds something else are duplicates to be discarded (244);
// others keep the status their parser gave them.
void applyLostEntryStatus(ScanEntry& record);

enum class AppendOutcome : std::uint8_t {
  appended,
  alreadyListed,  // the duplicate test found the same entry
  listFull,       // the EntryList or its names could not grow (the store warned)
};

class LostEntryAppender {
 public:
  LostEntryAppender(ScanResults results, LostEntryKeyRule rule) : results_(results), index_(rule) {}

  // Appends the record unless the EntryList already holds the same entry.
  AppendOutcome appendUnlessListed(ScanEntry record, std::u16string_view name);

 private:
  ScanResults results_;
  LostEntryIndex index_;
};

}  // namespace orvicel
