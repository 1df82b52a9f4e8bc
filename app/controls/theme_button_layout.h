// Where a themed button puts its icon, its text and its drop-down arrow.
// Portable arithmetic, so that the placement is tested without windows.
#pragma once

namespace orvicel {

struct ButtonContent {
  int buttonWidth = 0;
  int buttonHeight = 0;
  int iconWidth = 0;    // 0 when the button has no icon
  int iconHeight = 0;
  int textWidth = 0;    // the label measured on one line
  int textHeight = 0;   // the label's height when wrapped to textWidth
  bool arrow = false;   // a drop-down arrow follows the text
};

struct ButtonPlacement {
  int iconLeft = 0;
  int iconTop = 0;
  int textLeft = 0;
  int textTop = 0;
  int arrowLeft = 0;
  int arrowTop = 0;
};

// The drop-down arrow is a square picture of this size.
inline constexpr int buttonArrowSize = 9;

// Icon, text and arrow form one group centred in the button; the text
// starts a small gap after the icon.
ButtonPlacement placeButtonContent(const ButtonContent& content);

}  // namespace orvicel
