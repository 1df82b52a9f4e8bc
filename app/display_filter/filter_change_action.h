// What a change of the display filter does to the explorer's view.
#pragma once

#include <cstdint>

#include "app/display_filter/display_filter_host.h"

namespace orvicel {

enum class FilterChangeAction : std::uint8_t {
  nothing,
  refreshFolder,
  rerunSearch,
  rerunAdvancedSearch,
};

// After a box or a type group changed: nothing until Refresh when automatic
// refresh is off or nothing is listed; the search again while it runs,
// while its results are listed or when no folder is listed; else the
// current folder again.
FilterChangeAction filterChangeAction(bool autoRefresh, const ExplorerListingState& explorer);

// Carries the action out on the explorer.
void applyFilterChangeAction(FilterChangeAction action, DisplayFilterHost& host);

}  // namespace orvicel
