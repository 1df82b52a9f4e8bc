// The seven colours in which the views show entries by state. They are kept
// in the configuration file and edited in the display-filter dialog; the
// Win32 side keeps one solid brush per colour beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filesystems/listing/entry_look.h"

namespace orvicel {

// One colour per look of an entry, in the looks' order: the stored order,
// also that of the configuration keys.
using DisplayColor = EntryLook;
inline constexpr std::size_t displayColorCount = 7;

// A Windows COLORREF: 0x00BBGGRR.
using ColorRef = std::uint32_t;

struct DisplayColors {
  std::array<ColorRef, displayColorCount> values{};

  ColorRef operator[](DisplayColor color) const { return values[static_cast<std::size_t>(color)]; }
  ColorRef& operator[](DisplayColor color) { return values[static_cast<std::size_t>(color)]; }
};

// The defaults for a given window-text colour: deleted entries are that colour
// moved half-way through the grey scale (grey for black text).
DisplayColors defaultDisplayColors(ColorRef windowText);

// The configuration key of each colour in the [COLORS] section.
std::u16string_view displayColorKey(DisplayColor color);

}  // namespace orvicel
