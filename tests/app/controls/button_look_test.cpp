/*
 * Checks the pure choices behind a drawn button: which background and text state a push button
 * takes from its four draw flags, and which colour a link's text takes from being pressed or hot.
 */
#include "app/controls/button_look.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(ButtonLook, BackgroundStatePrefersPressedThenDisabledThenHotThenDefaulted) {
  struct Case {
    ButtonDrawState state;
    PushButtonState background;
    PushButtonState text;
  };
  // Going by the test's name, the flags read pressed, disabled, hot, defaulted. Each row adds a
  // flag that outranks those before it. The last row shows that pressed alone still wins, while
  // the text state follows only the disabled flag.
  const Case cases[] = {
      {{false, false, false, false}, PushButtonState::normal, PushButtonState::normal},
      {{false, false, false, true}, PushButtonState::defaulted, PushButtonState::normal},
      {{false, false, true, true}, PushButtonState::hot, PushButtonState::normal},
      {{false, true, true, true}, PushButtonState::disabled, PushButtonState::disabled},
      {{true, true, true, true}, PushButtonState::pressed, PushButtonState::disabled},
      {{true, false, false, false}, PushButtonState::pressed, PushButtonState::normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pushButtonBackgroundState(c.state), c.background);
    EXPECT_EQ(pushButtonTextState(c.state), c.text);
  }
}

TEST(ButtonLook, LinkIsRedWhilePressedBlueWhileHotAndNavyAtRest) {
  // Read as Windows COLORREF values (0x00BBGGRR): 0x0000E0 is red 224, 0xFF0000 full blue and
  // 0x800000 navy. Pressed wins whatever hot is.
  EXPECT_EQ(linkTextColor(true, true), 0x0000E0u);
  EXPECT_EQ(linkTextColor(true, false), 0x0000E0u);
  EXPECT_EQ(linkTextColor(false, true), 0xFF0000u);
  EXPECT_EQ(linkTextColor(false, false), 0x800000u);
}

}  // namespace
}  // namespace orvicel
