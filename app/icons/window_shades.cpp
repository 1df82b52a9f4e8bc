/*
 * Derives stripe, light and medium shades from a window colour; for example, white 0xFFFFFF gives
 * stripe 0xFFFFFE.
 */
#include "app/icons/window_shades.h"

#include "app/colors/color_shades.h"

namespace orvicel {

WindowShades windowShades(ColorRef window) {
  WindowShades shades;
  shades.stripe = (window & 0xFF) == 0xFF ? window - 1 : window + 1;
  shades.light = shadedTowardGrey(window, 0x07);
  shades.medium = shadedTowardGrey(window, 0x10);
  return shades;
}

}  // namespace orvicel
