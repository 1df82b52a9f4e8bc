// When a search the user asks for in the explorer may start. The hits
// take the place of the folder listed, so a search must not start while
// the explorer still lists a folder (its first one above all, which would
// otherwise land on top of the hits and leave the search running behind
// a folder): it waits for that listing to be shown and starts then. The
// newest ask replaces one that waits.
#pragma once

#include <optional>

#include "app/search/search_criteria.h"

namespace orvicel {

// A search asked for: the advanced dialog's criteria, none for the search
// box's text alone.
struct SearchAsked {
  std::optional<SearchCriteria> criteria;
};

class SearchStartGate {
 public:
  // True when the search may start now; false when it waits.
  bool ask(SearchAsked asked, bool listingUnderWay);
  // A listing was shown: the search that waited for it, if any.
  std::optional<SearchAsked> listingShown();

 private:
  bool listingShownYet_ = false;
  std::optional<SearchAsked> waiting_;
};

}  // namespace orvicel
