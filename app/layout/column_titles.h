// A list view's column titles, which a language file keeps as one text.
#pragma once

#include <string_view>
#include <vector>

namespace orvicel {

// The pieces between ";", in order; a ";" at the very end ends the list
// instead of adding an empty one.
std::vector<std::u16string_view> splitColumnTitles(std::u16string_view text);

}  // namespace orvicel
