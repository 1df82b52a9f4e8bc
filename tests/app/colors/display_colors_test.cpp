/*
 * Checks the default display colours built from a window-text colour, and the key names and order
 * used for storing them.
 */
#include "app/colors/display_colors.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(DisplayColors, DeletedEntriesAreTheWindowTextMovedHalfWayThroughTheGreyScale) {
  struct Case {
    ColorRef windowText;
    ColorRef deleted;
  };
  // Pins exact outputs for black, white and two inputs one unit apart next to middle grey; those
  // two give very different results.
  for (const Case& c : {Case{0x000000, 0x808080}, Case{0xFFFFFF, 0x7F7F7F}, Case{0x808080, 0x010100},
                        Case{0x808081, 0x000001}}) {
    const DisplayColors colors = defaultDisplayColors(c.windowText);
    EXPECT_EQ(colors[DisplayColor::existing], c.windowText);
    EXPECT_EQ(colors[DisplayColor::deleted], c.deleted) << std::hex << c.windowText;
  }
}

TEST(DisplayColors, KeysFollowTheStoredOrder) {
  EXPECT_EQ(displayColorKey(DisplayColor::existing), u"EXISTING");
  EXPECT_EQ(displayColorKey(DisplayColor::notDetected), u"NOTDETECTED");
  EXPECT_EQ(displayColorKey(DisplayColor::special), u"SPECIAL");
  // Pins one fixed default colour that does not follow the window text.
  EXPECT_EQ(defaultDisplayColors(0)[DisplayColor::encrypted], 0x13920Du);
}

}  // namespace
}  // namespace orvicel
