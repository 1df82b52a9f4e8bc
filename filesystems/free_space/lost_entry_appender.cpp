/*
 * Appends a deep-scan find to the EntryList only after the index's duplicate test, copying its
 * name into lostNames, setting its status and counting it as lost.
 */
#include "filesystems/free_space/lost_entry_appender.h"

#include <mutex>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

void applyLostEntryStatus(ScanEntry& record) {
  if ((record.attribute & attributeFolder) != 0) {
    record.status = entryStatusUnparsed;
  } else if (record.kind == entryKindOverwritten) {
    record.status = entryStatusDuplicateFind;
  }
}

AppendOutcome LostEntryAppender::appendUnlessListed(ScanEntry record, std::u16string_view name) {
  ResultLists& lists = results_.lists();
  const std::lock_guard walk(lists.resultsWalkLock);
  const std::lock_guard guard(lists.entryListLock);
  if (index_.listed(lists, index_.keyOf(record, name))) return AppendOutcome::alreadyListed;
  const std::uint32_t handle = lists.lostNames.add(name);
  // An empty name may get no handle; only a failed add of a real name means the names are full.
  if (handle == noName && !name.empty()) return AppendOutcome::listFull;
  record.name.set(handle);
  record.borrowedName = 0;
  applyLostEntryStatus(record);
  // The record goes in as scanEntrySize raw bytes; a null result means the list could not grow,
  // and the name already added stays in lostNames.
  if (dynListAppendBytes(lists.entryList, &record, scanEntrySize) == nullptr) return AppendOutcome::listFull;
  results_.countLost();
  return AppendOutcome::appended;
}

}  // namespace orvicel
