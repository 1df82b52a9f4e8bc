// Appending the FAT and exFAT finds of the deep scan to the EntryList:
// under resultsWalkLock then entryListLock, with the name copied into the
// list's names, the status the scan gives its finds, and each one counted
// as lost.
#pragma once

#include <string_view>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"
#include "scan/deep/lost_entry_index.h"
#include "scan/scan_control.h"

namespace orvicel {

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
  LostEntryAppender(ResultLists& lists, ScanControl& control, LostEntryKeyRule rule)
      : lists_(lists), control_(control), index_(rule) {}

  // Appends the record unless the EntryList already holds the same entry.
  AppendOutcome appendUnlessListed(ScanEntry record, std::u16string_view name);

 private:

  ResultLists& lists_;
  ScanControl& control_;
  LostEntryIndex index_;
};

}  // namespace orvicel
