#include "app/controls/theme_button_layout.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(ThemeButtonLayout, CentresIconTextAndArrowAsOneGroup) {
  struct Case {
    ButtonContent content;
    ButtonPlacement expected;
  };
  const Case cases[] = {
      // 16-pixel icon and a 40-pixel label in a 100 x 24 button.
      {{100, 24, 16, 16, 40, 13, false}, {18, 4, 39, 5, 74, 8}},
      // No icon: the label alone, still shifted by the icon gap.
      {{100, 24, 0, 0, 40, 13, false}, {26, 12, 31, 5, 66, 8}},
      // The arrow widens the group by its own size and lands right of the text.
      {{120, 30, 16, 16, 40, 13, true}, {23, 7, 44, 8, 88, 11}},
      // A label wider than the button starts left of its edge.
      {{40, 20, 16, 16, 60, 26, false}, {-22, 2, -1, -3, 54, 6}},
  };
  for (const Case& c : cases) {
    const ButtonPlacement got = placeButtonContent(c.content);
    EXPECT_EQ(got.iconLeft, c.expected.iconLeft) << c.content.buttonWidth;
    EXPECT_EQ(got.iconTop, c.expected.iconTop) << c.content.buttonWidth;
    EXPECT_EQ(got.textLeft, c.expected.textLeft) << c.content.buttonWidth;
    EXPECT_EQ(got.textTop, c.expected.textTop) << c.content.buttonWidth;
    EXPECT_EQ(got.arrowLeft, c.expected.arrowLeft) << c.content.buttonWidth;
    EXPECT_EQ(got.arrowTop, c.expected.arrowTop) << c.content.buttonWidth;
  }
}

TEST(ThemeButtonLayout, ArrowFollowsTheTextWithoutOverlapping) {
  const ButtonContent content{200, 24, 16, 16, 70, 13, true};
  const ButtonPlacement placement = placeButtonContent(content);
  EXPECT_GE(placement.arrowLeft, placement.textLeft + content.textWidth - 5);
  EXPECT_LE(placement.arrowLeft + buttonArrowSize, content.buttonWidth);
}

}  // namespace
}  // namespace orvicel
