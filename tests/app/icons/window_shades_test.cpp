#include "app/icons/window_shades.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(WindowShades, EachChannelMovesTowardTheMiddleOfTheGreyScale) {
  struct Case {
    ColorRef window;
    WindowShades expected;
  };
  const Case cases[] = {
      {0xFFFFFF, {0xFFFFFE, 0xF8F8F8, 0xEFEFEF}},
      {0x000000, {0x000001, 0x070707, 0x101010}},
      {0x400000, {0x400001, 0x470707, 0x501010}},
      {0xC0C0C0, {0xC0C0C1, 0xB9B9B9, 0xB0B0B0}},
      // Channels on both sides of the middle: a shift of the whole number
      // would carry red into green (0x7F00FF + 0x070707 = 0x860806) or
      // borrow from blue (0x810000 - 0x070707 = 0x79F8F9).
      {0x7F00FF, {0x7F00FE, 0x8607F8, 0x8F10EF}},
      {0x810000, {0x810001, 0x7A0707, 0x711010}},
  };
  for (const Case& c : cases) {
    const WindowShades got = windowShades(c.window);
    EXPECT_EQ(got.stripe, c.expected.stripe) << std::hex << c.window;
    EXPECT_EQ(got.light, c.expected.light) << std::hex << c.window;
    EXPECT_EQ(got.medium, c.expected.medium) << std::hex << c.window;
  }
}

TEST(WindowShades, StripeStepsDownOnlyWhenRedIsFull) {
  EXPECT_EQ(windowShades(0x0000FF).stripe, 0x0000FEu);
  EXPECT_EQ(windowShades(0xFFFF00).stripe, 0xFFFF01u);
}

TEST(WindowShades, SharperExtraLargeIconOnlyWhenTheJumboPictureEndsInItsUpperQuarter) {
  EXPECT_TRUE(prefersExtraLargeIcon(48));
  EXPECT_TRUE(prefersExtraLargeIcon(63));
  EXPECT_FALSE(prefersExtraLargeIcon(64));
  EXPECT_FALSE(prefersExtraLargeIcon(256));
}

}  // namespace
}  // namespace orvicel
