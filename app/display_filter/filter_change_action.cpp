/*
 * Decides what a filter change does from the auto-refresh setting and the explorer's state, then
 * carries that out through the host.
 */
#include "app/display_filter/filter_change_action.h"

namespace orvicel {

FilterChangeAction filterChangeAction(bool autoRefresh, const ExplorerListingState& explorer) {
  if (!autoRefresh || !explorer.showsListing) return FilterChangeAction::nothing;
  // Example: search results listed with advanced criteria give rerunAdvancedSearch. A listing with
  // no folder, no search and no results still reruns the search.
  if (explorer.searchRunning || explorer.searchResultsListed || !explorer.folderListed) {
    return explorer.advancedSearchCriteria ? FilterChangeAction::rerunAdvancedSearch : FilterChangeAction::rerunSearch;
  }
  return FilterChangeAction::refreshFolder;
}

void applyFilterChangeAction(FilterChangeAction action, DisplayFilterHost& host) {
  switch (action) {
    case FilterChangeAction::nothing: return;
    case FilterChangeAction::refreshFolder: host.refreshCurrentFolder(); return;
    case FilterChangeAction::rerunSearch: host.rerunSearch(false); return;
    case FilterChangeAction::rerunAdvancedSearch: host.rerunSearch(true); return;
  }
}

}  // namespace orvicel
