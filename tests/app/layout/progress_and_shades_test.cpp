/*
 * Checks progressPercent and adjustColor. progressPercent gives a whole percentage capped at 100,
 * and no value for a zero total. adjustColor moves each channel of a colour by a given amount,
 * toward black for light colours and toward white for the others.
 */
#include "app/layout/progress_and_shades.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(ProgressPercent, IsAWholePercentageThatNeverPassesAHundred) {
  struct Case {
    std::uint64_t done;
    std::uint64_t total;
    int percent;
  };
  const Case cases[] = {
      {25, 50, 50},
      {999, 1000, 99},
      {1000, 1000, 100},
      {199, 199, 100},  // 199 / (199 / 100) would be 199
      {5000, 1000, 100},
      {0, 1, 0},
      {UINT64_MAX, UINT64_MAX, 100},
      {UINT64_MAX / 2, UINT64_MAX, 50},
      {UINT64_MAX, 7, 100},  // done x 100 would overflow
  };
  for (const Case& c : cases) EXPECT_EQ(progressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
  EXPECT_EQ(progressPercent(5, 0), std::nullopt);
}

TEST(AdjustColor, DarkensLightColoursAndLightensTheOthers) {
  EXPECT_EQ(adjustColor(0xFFFFFF, 5), 0xFAFAFAu);
  EXPECT_EQ(adjustColor(0x000000, 5), 0x050505u);
  // Pure red is lightened: its red channel stays clamped at 255 while the other two rise by 5.
  EXPECT_EQ(adjustColor(0x0000FF, 5), 0x0505FFu);  // pure red: 255, 5, 5
  // 0x808080 counts as light and 0x7F7F7F as dark; moved by 200, each channel clamps at 0 or 255.
  EXPECT_EQ(adjustColor(0x808080, 200), 0x000000u);
  EXPECT_EQ(adjustColor(0x7F7F7F, 200), 0xFFFFFFu);
}

}  // namespace
}  // namespace orvicel
