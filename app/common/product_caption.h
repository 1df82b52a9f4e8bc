// The program's name and version as the captions of its main windows show
// them (the start window, the explorer with its scan progress, the wait
// window after the explorer): the version the build stamps into the version
// resource, which the About box shows and the update check compares.
#pragma once

#include <string_view>

#include "orvicel_version.h"

namespace orvicel {

inline constexpr std::u16string_view productVersion = u"" ORVICEL_VERSION_TEXT;
inline constexpr std::u16string_view productCaption = u"Orvicel " ORVICEL_VERSION_TEXT;

}  // namespace orvicel
