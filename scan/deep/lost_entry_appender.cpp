/*
 * Appends deep-scan finds to the EntryList after a duplicate test, with the lost-entry status
 * rules applied to each record first.
 */
#include "scan/deep/lost_entry_appender.h"

#include <mutex>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

void applyLostEntryStatus(ScanEntry& record) {
  // The folder test comes first, so an overwritten folder still gets the unparsed status rather
  // than the duplicate one.
  if ((record.attribute & attributeFolder) != 0) {
    record.status = entryStatusUnparsed;
  } else if (record.kind == entryKindOverwritten) {
    record.status = entryStatusDuplicateFind;
  }
}

AppendOutcome LostEntryAppender::appendUnlessListed(ScanEntry record, std::u16string_view name) {
  // Both locks are held across the duplicate test and the append, so no other appender can list
  // the same entry in between. The walk lock is taken before the list lock, the same order the
  // free-space merge uses.
  const std::lock_guard walk(lists_.resultsWalkLock);
  const std::lock_guard guard(lists_.entryListLock);
  if (index_.listed(lists_, index_.keyOf(record, name))) return AppendOutcome::alreadyListed;
  const std::uint32_t handle = lists_.lostNames.add(name);
  // A noName handle only counts as a full list for a non-empty name.
  if (handle == noName && !name.empty()) return AppendOutcome::listFull;
  record.name.set(handle);
  record.borrowedName = 0;
  applyLostEntryStatus(record);
  if (dynListAppendBytes(lists_.entryList, &record, scanEntrySize) == nullptr) return AppendOutcome::listFull;
  // Only appended records raise lostCount; duplicates and failed appends leave it unchanged.
  control_.lostCount += 1;
  return AppendOutcome::appended;
}

}  // namespace orvicel
