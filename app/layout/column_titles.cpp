/*
 * Splits a list view's column text into views that point into it, so the text must outlive the
 * result.
 */
#include "app/layout/column_titles.h"

namespace orvicel {

std::vector<std::u16string_view> splitColumnTitles(std::u16string_view text) {
  std::vector<std::u16string_view> titles;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(u';', start);
    // With no ";" left, end is npos and the rest of the text is taken: "Name;Size;" gives "Name"
    // and "Size", and ";;" gives two empty titles.
    titles.push_back(text.substr(start, end - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return titles;
}

}  // namespace orvicel
