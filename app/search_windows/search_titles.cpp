/*
 * Builds the path box's title: the advanced title as given, or the plain prefix, a space and the
 * query in quotes.
 */
#include "app/search_windows/search_titles.h"

namespace orvicel {

std::u16string searchResultsTitle(bool advanced, std::u16string_view query, std::u16string_view searchResultsOf,
                                  std::u16string_view advancedSearchResults) {
  if (advanced) return std::u16string(advancedSearchResults);
  std::u16string title(searchResultsOf);
  title += u" \"";
  title += query;
  title += u'"';
  return title;
}

}  // namespace orvicel
