// One explored volume's findings, created when the volume is explored and
// freed as one when the explorer closes: the result lists with their names
// (the RebuildList among them), the NTFS parent index over their
// EntryList, and the flags and counters the scans share with their
// windows. Listings, paths, merges and savers are handed it, or the part
// of it they read; the deep-scan inspectors and the MFT pass reach it
// through the results made below.
#pragma once

#include "filesystems/free_space/scan_results.h"
#include "filesystems/ntfs/folders/mft_record_results.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/result_lists.h"
#include "scan/scan_control.h"

namespace orvicel {

class Exploration {
 public:
  // Creates the lists, empty, under their walk lock as the explorer does.
  Exploration();
  // Frees the lists under their walk lock; no listing of them may run.
  ~Exploration();
  Exploration(const Exploration&) = delete;
  Exploration& operator=(const Exploration&) = delete;

  // False when a list got no buffer (the warning was delivered): the
  // exploration cannot hold what a scan finds.
  bool created() const { return created_; }

  // What a file system's deep-scan inspector reaches of this exploration.
  ScanResults results() { return {lists, control.abortAll, control.lostCount}; }
  // What the MFT pass and the merge of NTFS free-space finds reach of it.
  MftRecordResults mftRecordResults() {
    return {ntfsFolders, control.abortAll, control.mftExploreNow, control.mftEntryCount, control.lostCount};
  }

  ResultLists lists;
  NtfsFolderIndex ntfsFolders{lists};
  ScanControl control;

 private:
  bool created_ = false;
};

}  // namespace orvicel
