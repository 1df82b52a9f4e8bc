// What the explorer's path box says while it shows a search's results.
#pragma once

#include <string>
#include <string_view>

namespace orvicel {

// An advanced search: its own title; a plain one: `searchResultsOf` and
// the typed text in double quotes ("Search results of: "invoice"").
std::u16string searchResultsTitle(bool advanced, std::u16string_view query, std::u16string_view searchResultsOf,
                                  std::u16string_view advancedSearchResults);

}  // namespace orvicel
