// Where the program's windows go on the screen: the two main windows sized
// from the screen, and dialogs centred over their owners. Ratios count to
// four decimals.
#pragma once

#include <optional>

#include "app/layout/geometry.h"

namespace orvicel {

// The explorer: a share of the screen's width (of a 16:9 part of it on
// wider screens) and height, at least 760 pixels wide; 700 high on a screen
// 768 high, 780 × 575 on smaller ones; centred on the screen.
PixelRect mainWindowRect(PixelSize screen, double widthRatio, double heightRatio);

struct DialogSizing {
  double widthRatio = 0;
  double heightRatio = 0;
  PixelSize minimum;
  // A window higher than the screen takes the work area's height, at the top.
  bool fitWorkArea = false;
};

// The start window: a share of the screen, at least the minimum; centred
// horizontally, and vertically unless it was fitted or the screen is 768 or
// fewer pixels high, when it goes to the top.
PixelRect dialogWindowRect(PixelSize screen, int workAreaHeight, const DialogSizing& sizing);

// A window of the size centred over the owner's rectangle (over the screen
// without one), then moved back onto the screen, its top left corner first.
PixelPoint centredPosition(PixelSize window, std::optional<PixelRect> owner, PixelSize screen);

}  // namespace orvicel
