/*
 * Merges the NTFS free-space finds into the EntryList. The finds are copied out and sorted by
 * record number, and duplicates are marked: those within the finds, and those matching records the
 * MFT pass listed. The marked ones are dropped, the rest appended, and the free-space list is
 * reset. All of this runs under resultsWalkLock, and entryListLock is taken for the lookup in the
 * EntryList and for the parent-index update.
 */
#include "scan/free_space_merge.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/activity_table.h"
#include "core/case_tables.h"
#include "filesystems/ntfs/folders/mft_entry_append.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/ntfs/folders/record_keys.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

class SameRecordTest {
 public:
  explicit SameRecordTest(const NameStore& names) : names_(names) {}
  // Attributes are compared first, so differing entries are rejected before any name lookup.
  // Folders then match on name alone, while files also need equal size and change time.
  bool operator()(const ScanEntry& a, const ScanEntry& b) const {
    if (ntfsAttributes(a) != ntfsAttributes(b)) return false;
    const bool sameData = (isNtfsFolder(a) && isNtfsFolder(b)) ||
                          (a.size.get() == b.size.get() && ntfsChangeTime(a) == ntfsChangeTime(b));
    return sameData && sameNameIgnoringCase(name(a), name(b));
  }

 private:
  // A handle missing from lostNames reads as an empty name, so two such finds can still match on
  // their other fields.
  std::u16string_view name(const ScanEntry& e) const { return names_.find(e.name.get()).value_or(std::u16string_view{}); }
  const NameStore& names_;
};

std::vector<ScanEntry> sortedFinds(const DynList& list) {
  std::vector<ScanEntry> finds(static_cast<std::size_t>(scanEntryCount(list)));
  for (std::size_t i = 0; i < finds.size(); ++i) finds[i] = readScanEntry(list, i);
  // stable_sort keeps the finds of one record number in their list order, so the first find of a
  // group is the one kept and later copies are the ones marked.
  std::stable_sort(finds.begin(), finds.end(), compareByRecordNumber);
  return finds;
}

void markDuplicatesAmongFinds(std::vector<ScanEntry>& finds, const SameRecordTest& same) {
  for (std::size_t group = 0; group < finds.size();) {
    std::size_t end = group + 1;
    while (end < finds.size() && finds[end].mftRecord.get() == finds[group].mftRecord.get()) ++end;
    // Each later find is compared with the unmarked earlier finds of its group. Example: with A, B
    // and C in one group, where B equals A, B is marked. C is then marked only if it equals A,
    // because the marked B is skipped.
    for (std::size_t later = group + 1; later < end; ++later) {
      for (std::size_t earlier = group; earlier < later; ++earlier) {
        if (finds[earlier].status != entryStatusDuplicateFind && same(finds[earlier], finds[later])) {
          finds[later].status = entryStatusDuplicateFind;
          break;
        }
      }
    }
    group = end;
  }
}

// Marks the finds equal to a record the EntryList holds among its first
// `counted` records (those that came from MFT records).
void markFindsAlreadyListed(std::vector<ScanEntry>& finds, ResultLists& lists, std::uint64_t counted,
                            const SameRecordTest& same) {
  const std::lock_guard guard(lists.entryListLock);
  const DynList& entries = lists.entryList;
  // Only the first `counted` entries, capped at the list's count, are keyed. Finds are never
  // compared with entries appended after those.
  const auto keyed = static_cast<std::size_t>(std::min(counted, scanEntryCount(entries)));
  std::vector<RecordKey> keys(keyed);
  for (std::size_t i = 0; i < keyed; ++i) keys[i] = {static_cast<std::uint32_t>(i), readScanEntry(entries, i).mftRecord.get()};
  // The keys are sorted so that all keys of one record number lie together, and the lookup walks
  // from the first of them while the number matches.
  std::sort(keys.begin(), keys.end(), compareRecordKeys);
  for (ScanEntry& find : finds) {
    if (find.status == entryStatusDuplicateFind) continue;
    const std::uint64_t record = find.mftRecord.get();
    const auto first = findByRecordNumber(record, keys);
    // When no key has the record, the walk starts at keys.size() and does not run.
    for (std::size_t k = first.value_or(keys.size()); k < keys.size() && keys[k].record == record; ++k) {
      if (same(readScanEntry(entries, keys[k].index), find)) {
        find.status = entryStatusDuplicateFind;
        break;
      }
    }
  }
}

}  // namespace

std::uint64_t mergeFreeSpaceMftEntries(Exploration& exploration, MergeEvents* events) {
  ResultLists& lists = exploration.lists;
  ScanControl& control = exploration.control;
  const ActivityScope activity{ActivityId::mergeFreeSpaceMftEntries};
  std::vector<ScanEntry> finds;
  {
    // From the reading of the finds to their reset, so that no other
    // appender slips in between the duplicate test and the append, and no
    // one replaces the lists meanwhile.
    const std::lock_guard walk(lists.resultsWalkLock);
    const SameRecordTest same(lists.lostNames);
    finds = sortedFinds(lists.mftFreeSpaceList);
    markDuplicatesAmongFinds(finds, same);
    markFindsAlreadyListed(finds, lists, control.mftEntryCount.load(), same);
    // Marked finds are removed before the append, so only the rest reach the EntryList and the
    // returned count.
    std::erase_if(finds, [](const ScanEntry& e) { return e.status == entryStatusDuplicateFind; });
    const bool appended = appendMftEntriesInWalk(exploration.mftRecordResults(), finds, LostCounting::every);
    // The list is reset and pendingMftFinds zeroed even when the append failed, so these finds are
    // not merged a second time.
    dynListInit(lists.mftFreeSpaceList, mftFreeSpaceListStep, DynListId::mftFreeSpaceList);
    control.pendingMftFinds = 0;
    // When nothing was appended, this returns without updating the parent index or sending the
    // event.
    if (!appended || finds.empty()) return 0;
    const std::lock_guard guard(lists.entryListLock);
    exploration.ntfsFolders.caughtUp();
  }
  // The event is sent only after the walk lock is released.
  if (events != nullptr) events->entriesMerged();
  return finds.size();
}

}  // namespace orvicel
