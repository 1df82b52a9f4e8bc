// What one search asks: the text typed in the explorer's search box
// (matched against names, wildcards allowed) and, for a search started from
// the advanced dialog, its criteria.
#pragma once

#include <optional>
#include <string>

#include "app/search/search_criteria.h"

namespace orvicel {

struct SearchQuery {
  // Matched against every name as the name filter of the listings matches
  // (a text without "*" matches every name that holds it); the search
  // lower-cases it. The advanced dialog puts "*" here.
  std::u16string nameMask;
  // Set for a search started from the advanced dialog.
  std::optional<SearchCriteria> criteria;
};

}  // namespace orvicel
