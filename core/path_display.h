// Paths shortened to fit a label or a window title.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvicel {

// A path of at most `maximum` characters as it is; a longer one as its root,
// "\..." and the longest tail from a "\" that keeps it within the maximum:
// "C:\...\Photos\2019\img.jpg", "\\server\...\img.jpg" (a relative path
// gets "..." for its root). When not even the last component fits, the
// path's first characters with "..." in place of the last three. Returns
// the whole result's length.
std::size_t shortenPathForDisplay(std::u16string_view path, std::size_t maximum, std::span<char16_t> out);

}  // namespace orvicel
