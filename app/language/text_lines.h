// Lines of a multi-line text, such as the start window's three-line
// introduction in the language file.
#pragma once

#include <span>
#include <string_view>

namespace orvicel {

// Copies line `index` (from 0) into out, cut to its capacity and
// terminated. Lines are runs of characters other than CR and LF; any run of
// CR and LF parts two lines, so empty lines do not count. False, with out
// empty, when the text has no such line.
bool textLine(std::u16string_view text, std::size_t index, std::span<char16_t> out);

}  // namespace orvicel
