#include "app/icons/window_shades.h"

namespace orvicel {

namespace {

constexpr ColorRef halfGrey = 0x808080;

// Light windows get darker shades, dark windows lighter ones.
ColorRef shiftTowardGrey(ColorRef window, ColorRef step) { return window < halfGrey ? window + step : window - step; }

}  // namespace

WindowShades windowShades(ColorRef window) {
  WindowShades shades;
  shades.stripe = (window & 0xFF) == 0xFF ? window - 1 : window + 1;
  shades.light = shiftTowardGrey(window, 0x070707);
  shades.medium = shiftTowardGrey(window, 0x101010);
  return shades;
}

}  // namespace orvicel
