/*
 * Appends a batch of parsed MFT entries to the EntryList in one piece and adds them to the
 * results' entry and lost counts. appendMftEntries takes resultsWalkLock itself, while the InWalk
 * variant only checks that the caller already holds it.
 */
#include "filesystems/ntfs/folders/mft_entry_append.h"

#include <algorithm>
#include <mutex>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

bool appendMftEntries(const MftRecordResults& results, std::span<const ScanEntry> entries, LostCounting counting) {
  const std::lock_guard walk(results.lists().resultsWalkLock);
  return appendMftEntriesInWalk(results, entries, counting);
}

bool appendMftEntriesInWalk(const MftRecordResults& results, std::span<const ScanEntry> entries,
                            LostCounting counting) {
  ResultLists& lists = results.lists();
  lists.resultsWalkLock.requireHeld();
  // An empty batch neither locks the EntryList nor changes any count.
  if (entries.empty()) return true;
  {
    const std::lock_guard guard(lists.entryListLock);
    if (dynListAppendBytes(lists.entryList, entries.data(), entries.size_bytes()) == nullptr) return false;
  }
  // With deletedOnly, a batch of three entries, two of whose statuses are at most
  // entryStatusFullyFree, adds 3 entries and 2 lost.
  const auto lost = counting == LostCounting::every
                        ? entries.size()
                        : static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const ScanEntry& e) {
                            return e.status <= entryStatusFullyFree;
                          }));
  results.countAppended(entries.size(), lost);
  return true;
}

}  // namespace orvicel
