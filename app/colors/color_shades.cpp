/*
 * Walks the bytes at shifts 0, 8 and 16 and masks each result to one byte; with step 0x10, channel
 * 0x90 becomes 0x80 and 0x20 becomes 0x30.
 */
#include "app/colors/color_shades.h"

namespace orvicel {

ColorRef shadedTowardGrey(ColorRef color, std::uint8_t step) {
  ColorRef shaded = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned channel = (color >> shift) & 0xFFu;
    const unsigned moved = channel >= 0x80 ? channel - step : channel + step;
    shaded |= static_cast<ColorRef>(moved & 0xFFu) << shift;
  }
  return shaded;
}

}  // namespace orvicel
