// The program's name and version as the captions of its main windows show
// them (the start window, the explorer with its scan progress, the wait
// window after the explorer) and as the About box and the update check
// compare it.
#pragma once

#include <string_view>

namespace orvicel {

inline constexpr std::u16string_view productVersion = u"5.2.1.6";
inline constexpr std::u16string_view productCaption = u"Orvicel 5.2.1.6";
static_assert(productCaption.ends_with(productVersion));

}  // namespace orvicel
