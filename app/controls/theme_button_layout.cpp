#include "app/controls/theme_button_layout.h"

namespace orvicel {

namespace {
// The group sits a little left of the true centre: the text's gap after
// the icon would otherwise push it right.
constexpr int groupShiftLeft = 4;
constexpr int gapAfterIcon = 5;
}  // namespace

ButtonPlacement placeButtonContent(const ButtonContent& content) {
  const int groupWidth = content.iconWidth + content.textWidth + (content.arrow ? buttonArrowSize : 0);
  ButtonPlacement placement;
  placement.iconLeft = (content.buttonWidth - groupWidth) / 2 - groupShiftLeft;
  placement.iconTop = (content.buttonHeight - content.iconHeight) / 2;
  placement.textLeft = placement.iconLeft + content.iconWidth + gapAfterIcon;
  placement.textTop = (content.buttonHeight - content.textHeight) / 2;
  placement.arrowLeft = (content.buttonWidth + groupWidth) / 2 - groupShiftLeft;
  placement.arrowTop = (content.buttonHeight - buttonArrowSize) / 2 + 1;
  return placement;
}

}  // namespace orvicel
