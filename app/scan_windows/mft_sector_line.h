// The status line of the "Processing MFT" window: the sector being read,
// grouped by threes with spaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel {

// "Sector: 1 234 567", from the window's label.
std::u16string mftSectorStatusLine(std::u16string_view label, std::uint64_t sector);

}  // namespace orvicel
