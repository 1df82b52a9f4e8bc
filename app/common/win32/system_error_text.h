// System error codes as the user reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel::win32 {

// The system's message for an error code in the user's language, without
// its closing period and line break; "Error!" when the system has none.
// withCode gives "0x%X (message)", e.g. "0x5 (Access is denied)". Returns
// the whole result's length.
std::size_t systemErrorText(std::uint32_t code, std::span<char16_t> out, bool withCode);

}  // namespace orvicel::win32
