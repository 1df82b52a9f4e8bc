/*
 * Checks the window geometry helpers against fixed screens. The explorer's main window is sized as
 * shares of the screen. The start window is sized by a DialogSizing with a minimum and fitted to
 * the work area. A dialog's top left is centred on an owner or on the screen, then clamped so the
 * dialog stays visible. Every expected rectangle is left, top, right, bottom.
 */
#include "app/layout/window_sizing.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(WindowSizing, TheExplorerFollowsTheScreen) {
  struct Case {
    PixelSize screen;
    PixelRect window;
  };
  // Every expected window is centred, with halves rounded down. On 1920 x 1080, 0.81 x 1920 =
  // 1555.2 gives a width of 1555, and (1920 - 1555) / 2 = 182.5 gives the left edge 182.
  const Case cases[] = {
      {{1024, 768}, {97, 34, 97 + 829, 34 + 700}},         // 0.81 x 1024 = 829.44
      {{2560, 1080}, {502, 97, 502 + 1555, 97 + 885}},     // sized from a 16:9 part, 1920 wide
      {{800, 600}, {10, 12, 10 + 780, 12 + 575}},
      {{1920, 1080}, {182, 97, 182 + 1555, 97 + 885}},
      {{900, 900}, {70, 81, 70 + 760, 81 + 738}},          // never narrower than 760
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mainWindowRect(c.screen, 0.81, 0.82), c.window) << c.screen.width << "x" << c.screen.height;
  }
}

TEST(WindowSizing, TheStartWindowKeepsItsMinimumAndFitsShortScreens) {
  const DialogSizing start{0.44, 0.5725, {901, 732}, true};
  struct Case {
    PixelSize screen;
    int workAreaHeight;
    PixelRect window;
  };
  // On 2560 x 1440 the shares pass the 901 x 732 minimum: 0.44 x 2560 = 1126.4 gives 1126 and
  // 0.5725 x 1440 = 824.4 gives 824, placed at (2560 - 1126) / 2 = 717.
  const Case cases[] = {
      {{1366, 768}, 728, {232, 0, 232 + 901, 732}},           // at the top on a 768 screen
      {{1920, 1080}, 1040, {509, 174, 509 + 901, 174 + 732}},  // 0.44 x 1920 is below the minimum
      {{2560, 1440}, 1400, {717, 308, 717 + 1126, 308 + 824}},  // a share of the whole screen
      {{1280, 720}, 680, {189, 0, 189 + 901, 680}},            // too high: the work area's height
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogWindowRect(c.screen, c.workAreaHeight, start), c.window) << c.screen.width << "x" << c.screen.height;
  }
}

TEST(WindowSizing, DialogsAreCentredAndKeptOnTheScreen) {
  const PixelSize screen{1024, 768};
  // With no owner the dialog centres on the screen: (1024 - 200) / 2 = 412 and (768 - 100) / 2 =
  // 334.
  EXPECT_EQ(centredPosition({200, 100}, std::nullopt, screen), (PixelPoint{412, 334}));
  EXPECT_EQ(centredPosition({200, 100}, PixelRect{100, 100, 500, 300}, screen), (PixelPoint{200, 150}));
  // Centred on this owner, whose middle is (1000, 750), the dialog would start at (900, 700), so
  // it is pulled back to 1024 - 200 = 824 and 768 - 100 = 668.
  EXPECT_EQ(centredPosition({200, 100}, PixelRect{900, 700, 1100, 800}, screen), (PixelPoint{824, 668}));
  EXPECT_EQ(centredPosition({200, 100}, PixelRect{-400, -300, -100, -100}, screen), (PixelPoint{0, 0}));
  EXPECT_EQ(centredPosition({1200, 900}, std::nullopt, screen), (PixelPoint{0, 0})) << "too large: its top left shows";
}

}  // namespace
}  // namespace orvicel
