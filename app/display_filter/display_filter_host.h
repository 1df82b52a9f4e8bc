// What the display-filter dialog asks of the explorer window it sits beside.
// The explorer implements it; the dialog never reaches into the explorer's
// windows, so the dialog can be tested over a dummy owner.
#pragma once

namespace orvicel {

// What the explorer shows at the moment a filter change wants a refresh.
struct ExplorerListingState {
  // The explorer has a listing at all (a source is open).
  bool showsListing = false;
  // A folder of the source is listed (not search results, not nothing).
  bool folderListed = false;
  bool searchRunning = false;
  bool searchResultsListed = false;
  // The search's advanced criteria are in force: a re-run uses the advanced
  // search rather than the plain one.
  bool advancedSearchCriteria = false;
};

class DisplayFilterHost {
 public:
  virtual ExplorerListingState listingState() const = 0;
  // Lists the current folder again with the filter just published, without
  // adding a step to the navigation history.
  virtual void refreshCurrentFolder() = 0;
  // Runs the search again: the advanced search when `advanced`, else the
  // plain one.
  virtual void rerunSearch(bool advanced) = 0;
  // Escape hid the dialog: the command that shows it is no longer checked.
  virtual void displayFilterHidden() = 0;

 protected:
  ~DisplayFilterHost() = default;
};

}  // namespace orvicel
