// Shades of a colour that stay visible on light and dark backgrounds alike.
#pragma once

#include <cstdint>

#include "app/colors/display_colors.h"

namespace orvicel {

// `color` with each channel moved by `step` toward the middle of its range:
// down from 0x80 and above, up below it. Each channel moves on its own, so
// none carries or borrows into its neighbour.
ColorRef shadedTowardGrey(ColorRef color, std::uint8_t step);

}  // namespace orvicel
