// Whether the explorer's folder listing runs, which the FAT listing asks
// before it computes a deleted entry's status. The explorer's listings
// mark their run on their own thread, so that a search or a scan reading
// folders on another thread meanwhile never rates its entries as the
// listing does; tests and the driver may hold it on for a whole walk, on
// every thread.
#pragma once

namespace orvicel {

// On while the explorer's folder listing runs on the calling thread (or it
// is held on); off while a search builds its results. Deleted FAT entries
// get a computed status only while it is on.
void setExplorerListing(bool on);
bool explorerListing();

// Marks one folder listing of the explorer as running on the calling
// thread for its lifetime. Counted, not set, so that marks may nest.
class ExplorerListingRun {
 public:
  ExplorerListingRun();
  ~ExplorerListingRun();
  ExplorerListingRun(const ExplorerListingRun&) = delete;
  ExplorerListingRun& operator=(const ExplorerListingRun&) = delete;
};

}  // namespace orvicel
