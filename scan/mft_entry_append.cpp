/*
 * Appends a batch of parsed MFT entries to the shared EntryList and updates the scan's counters.
 * appendMftEntries takes resultsWalkLock and hands on to appendMftEntriesInWalk, which asserts
 * that lock is held. Only the byte append runs under entryListLock, so the counting happens after
 * it is released.
 */
#include "scan/mft_entry_append.h"

#include <algorithm>
#include <mutex>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

bool appendMftEntries(ResultLists& lists, ScanControl& control, std::span<const ScanEntry> entries,
                      LostCounting counting) {
  const std::lock_guard walk(lists.resultsWalkLock);
  return appendMftEntriesInWalk(lists, control, entries, counting);
}

bool appendMftEntriesInWalk(ResultLists& lists, ScanControl& control, std::span<const ScanEntry> entries,
                            LostCounting counting) {
  lists.resultsWalkLock.requireHeld();
  // An empty batch succeeds without touching the list or the counters.
  if (entries.empty()) return true;
  {
    const std::lock_guard guard(lists.entryListLock);
    // The whole span goes in as raw bytes in one call, so a batch lands whole or not at all. On
    // failure the counters stay unchanged.
    if (dynListAppendBytes(lists.entryList, entries.data(), entries.size_bytes()) == nullptr) return false;
  }
  // With deletedOnly, only entries whose status is at most entryStatusFullyFree count as lost. A
  // batch of three where two pass that test adds 3 to mftEntryCount and 2 to lostCount.
  const auto lost = counting == LostCounting::every
                        ? entries.size()
                        : static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const ScanEntry& e) {
                            return e.status <= entryStatusFullyFree;
                          }));
  control.mftEntryCount += entries.size();
  control.lostCount += lost;
  return true;
}

}  // namespace orvicel
