// Whether the explorer's folder listing runs, which the FAT listing asks
// before it computes a deleted entry's status. The explorer's listings
// mark their run; tests and the driver may hold it on for a whole walk.
#pragma once

namespace orvicel {

// On while the explorer's folder listing runs; off while a search builds its
// results. Deleted FAT entries get a computed status only while it is on.
void setExplorerListing(bool on);
bool explorerListing();

// Marks one folder listing of the explorer as running for its lifetime.
// Counted, not set: a listing that gives up may still be reading while
// the next one starts, and its end must not turn the mark off under it.
class ExplorerListingRun {
 public:
  ExplorerListingRun();
  ~ExplorerListingRun();
  ExplorerListingRun(const ExplorerListingRun&) = delete;
  ExplorerListingRun& operator=(const ExplorerListingRun&) = delete;
};

}  // namespace orvicel
