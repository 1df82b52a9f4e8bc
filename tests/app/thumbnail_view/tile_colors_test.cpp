/*
 * Checks that shading moves each colour channel by the same step toward grey, and that the frame
 * colour is picked from three flags.
 */
#include "app/thumbnail_view/tile_colors.h"

#include <gtest/gtest.h>

namespace orvicel::test {
namespace {

TEST(TileColors, ShadesMoveEachChannelOnItsOwn) {
  struct Case {
    TileColor color;
    TileColor shaded;
  };
  const Case cases[] = {
      {0xFFFFFF, 0xF1F1F1},
      {0x000000, 0x0E0E0E},
      // Mixed channels: a whole-number shift would borrow across them.
      {0x10FFFF, 0x1EF1F1},
      {0xFF0080, 0xF10E72},
      {0x7F807F, 0x8D728D},
  };
  // A channel of 0x80 or more moves down by the step and one below it moves up, so 0x10 becomes
  // 0x1E, 0xFF becomes 0xF1 and 0x7F becomes 0x8D.
  for (const Case& c : cases) EXPECT_EQ(shadedTowardGrey(c.color, 0x0E), c.shaded) << std::hex << c.color;
}

TEST(TileColors, FrameFollowsSelectionFocusAndCheckMark) {
  constexpr TileColor window = 0xFFFFFF;
  constexpr TileColor highlight = 0xD77800;
  // This lightest frame is the window colour shaded by 0x0E.
  EXPECT_EQ(tileFrameColor(tileFrameState(false, true, false), window, highlight), 0xF1F1F1u);
  EXPECT_EQ(tileFrameColor(tileFrameState(false, false, true), window, highlight), 0x00C000u);
  EXPECT_EQ(tileFrameColor(tileFrameState(true, true, false), window, highlight), highlight);
  EXPECT_EQ(tileFrameColor(tileFrameState(true, true, true), window, highlight), 0x0000FFu);
  EXPECT_EQ(tileFrameColor(tileFrameState(true, false, true), window, highlight), 0xB0B0B0u);
}

}  // namespace
}  // namespace orvicel::test
