// Shades of the window colour for list stripes and frames: each channel
// moves toward the middle of the grey scale, so that the shade stays
// visible on light and dark window colours alike. Portable colour
// arithmetic.
#pragma once

#include "app/colors/display_colors.h"

namespace orvicel {

struct WindowShades {
  ColorRef stripe = 0;  // one step away: window - 1 when its red is full, else + 1
  ColorRef light = 0;   // each channel ± 7
  ColorRef medium = 0;  // each channel ± 0x10
};

WindowShades windowShades(ColorRef window);

// A picture whose visible pixels end above this row of a 256-pixel jumbo
// icon only fills the slot's upper left: the 48-pixel picture of the same
// icon is sharper.
inline constexpr int jumboIconUsedRows = 64;
inline bool prefersExtraLargeIcon(int visibleBottom) { return visibleBottom < jumboIconUsedRows; }

}  // namespace orvicel
