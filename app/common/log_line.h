// Lines of the on-screen event logs of long operations, which the user can
// save as text.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/clock.h"

namespace orvicel {

// "2024.03.07-09:05:01 -> text". Returns the whole result's length.
std::size_t formatLogLine(std::span<char16_t> out, std::u16string_view text, const platform::DateTime& time);

// The same stamped with the current UTC time, which is returned so that the
// caller can keep it with the line.
platform::DateTime formatLogLineNow(std::span<char16_t> out, std::u16string_view text);

}  // namespace orvicel
