#include "app/icons/window_shades.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(WindowShades, MoveTowardTheMiddleOfTheGreyScale) {
  struct Case {
    ColorRef window;
    WindowShades expected;
  };
  const Case cases[] = {
      {0xFFFFFF, {0xFFFFFE, 0xF8F8F8, 0xEFEFEF}},
      {0x000000, {0x000001, 0x070707, 0x101010}},
      {0x400000, {0x400001, 0x470707, 0x501010}},
      {0xC0C0C0, {0xC0C0C1, 0xB9B9B9, 0xB0B0B0}},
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
