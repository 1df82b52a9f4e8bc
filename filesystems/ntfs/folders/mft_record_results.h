// What the MFT pass and the merge of free-space finds reach of the
// exploration they fill with MFT records: the result lists and the parent
// index over their EntryList, the user's Skip (explore what was read so
// far) and Abort, and the counts the windows show. The scan side makes one
// over its exploration and hands it in; this code never sees the
// exploration. Plain references, so that the per-record checks cost what
// reading the flag costs and the counts grow once per appended batch.
#pragma once

#include <atomic>
#include <cstdint>

#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/result_lists.h"

namespace orvicel {

class MftRecordResults {
 public:
  MftRecordResults(NtfsFolderIndex& folders, const std::atomic<bool>& abort, const std::atomic<bool>& exploreNow,
                   std::atomic<std::uint64_t>& mftEntryCount, std::atomic<std::uint64_t>& lostCount)
      : folders_(folders), abort_(abort), exploreNow_(exploreNow), mftEntryCount_(mftEntryCount), lostCount_(lostCount) {}

  // The lists the records go into: those the parent index mirrors.
  ResultLists& lists() const { return folders_.lists(); }
  // The parent index over the EntryList; brought up to date under the
  // lists' entryListLock.
  NtfsFolderIndex& folders() const { return folders_; }

  // Abort: the user ended everything, or the explorer closes; nothing read
  // is explored.
  bool abortRequested() const { return abort_.load(std::memory_order_relaxed); }
  // Skip: stop reading and explore what was read so far.
  bool exploreNowRequested() const { return exploreNow_.load(std::memory_order_relaxed); }

  // `entries` more EntryList records came from MFT records, `lost` of them
  // deleted ones (the "Lost files" count).
  void countAppended(std::uint64_t entries, std::uint64_t lost) const {
    mftEntryCount_ += entries;
    lostCount_ += lost;
  }

 private:
  NtfsFolderIndex& folders_;
  const std::atomic<bool>& abort_;
  const std::atomic<bool>& exploreNow_;
  std::atomic<std::uint64_t>& mftEntryCount_;
  std::atomic<std::uint64_t>& lostCount_;
};

}  // namespace orvicel
