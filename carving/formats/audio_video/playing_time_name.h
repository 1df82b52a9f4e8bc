// The name of a sound file that has no title: its playing time, as
// "01h - 02m - 03s" followed by the extension.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel {

std::u16string playingTimeName(std::uint64_t microseconds, std::u16string_view extension);

}  // namespace orvicel
