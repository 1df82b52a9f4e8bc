// Moving the FILE records that the NTFS free-space scan found into the
// EntryList, without the duplicates: the same record found twice, or a
// record the MFT pass already listed.
#pragma once

#include "filesystems/free_space/deep_scan_side.h"
#include "scan/exploration.h"

namespace orvicel {

// Told, on the scan thread, that records were merged: the explorer then
// refills its folder tree from the root item (fillFolderTree) and expands
// it. Posts; never waits for a window.
class MergeEvents {
 public:
  virtual ~MergeEvents() = default;
  virtual void entriesMerged() = 0;
};

// Two finds are the same record when their numbers, names (ignoring case)
// and attributes are equal and either both are folders or their sizes and
// change times are equal. Duplicates get status 244 and are dropped; the
// others are appended to the exploration's EntryList (counted in its
// control's mftEntryCount and lostCount) and its parent index brought up to
// date. The MftFreeSpaceList is then empty
// again. Runs on the NTFS scan thread, the only one that fills that list,
// and holds resultsWalkLock from the reading of the finds to the list's
// reset. Returns the records appended.
std::uint64_t mergeFreeSpaceMftEntries(Exploration& exploration, MergeEvents* events);

// The NTFS inspector's gathered records, counted in the exploration's
// control and merged into its lists.
class ExplorationMftRecords final : public GatheredFinds {
 public:
  ExplorationMftRecords(Exploration& exploration, MergeEvents* events) : exploration_(exploration), events_(events) {}

  void gathered() override { exploration_.control.pendingMftFinds += 1; }
  void mergeGathered() override {
    if (exploration_.control.pendingMftFinds.load() != 0) mergeFreeSpaceMftEntries(exploration_, events_);
  }

 private:
  Exploration& exploration_;
  MergeEvents* events_;
};

}  // namespace orvicel
