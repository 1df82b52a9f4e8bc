// The RebuildList: copies of the EntryList records whose parent folder is not
// itself in the EntryList, shown at the top of the Rebuild folder. It is made
// again whenever the folder is opened after the EntryList grew.
#pragma once

#include "filesystems/store/result_lists.h"

namespace orvicel {

// Tells the explorer how a build goes. Called with the list locks held: an
// implementation posts to its window and never waits for one.
class RebuildProgress {
 public:
  virtual ~RebuildProgress() = default;
  // A build starts; the explorer may show its please-wait window.
  virtual void rebuildStarted() = 0;
  // Percentage done: rising, each value once, ending with 100.
  virtual void rebuildProgress(unsigned percent) = 0;
};

// Builds the RebuildList from the EntryList when the EntryList has more
// records than at the last build. A record whose parent is 2 is copied as it
// is; a record whose parent is the first cluster of no EntryList record (its
// own included) is copied with parent 2; the others stay out. Copies borrow
// the EntryList's names.
//
// Runs inside a walk: the caller holds resultsWalkLock (as the folder listing
// does when it opens Rebuild), so no appender changes the EntryList; the
// build takes entryListLock as well. Returns 1 when the RebuildList is
// current, 0 when memory ran out (a warning is reported; the next call tries
// again). progress may be null.
int buildRebuildList(ResultLists& lists, RebuildProgress* progress);

}  // namespace orvicel
