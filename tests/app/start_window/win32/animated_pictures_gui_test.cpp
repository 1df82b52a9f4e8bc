// The spinner and the pulsing warning icons move while they run, and the
// spinner is gone once the drives are listed.
#include "app/start_window/win32/animated_pictures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <vector>

#include "resources/dialogs/dialog_ids.h"
#include "tests/app/start_window/win32/start_window_gui_fixture.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;

// The control id given to each test's picture control.
constexpr int pictureId = 100;

// The pictures the control shows over a second, one per 100 ms.
std::vector<std::vector<std::uint8_t>> picturesOverASecond(HWND host) {
  // Messages are pumped between the ten captures so the control's animation can advance between
  // shots.
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int shot = 0; shot < 10; ++shot) {
    test::gui::pumpMessages(100ms);
    pictures.push_back(test::gui::captureWindow(host).pixels);
  }
  return pictures;
}

// True when every capture equals the first; any movement in the animation makes it false.
bool allAlike(const std::vector<std::vector<std::uint8_t>>& pictures) {
  for (const auto& picture : pictures) {
    if (picture != pictures.front()) return false;
  }
  return true;
}

TEST(AnimatedPictures, TheSpinnerTurnsWhileItRunsAndHidesWhenItStops) {
  test::gui::UniqueWindow host = test::gui::createHostWindow(L"Spinner", {48, 48});
  HWND spinner = test::gui::createChildControl(host.get(), L"Static", 0, pictureId, {8, 8, 32, 32});
  // The control is set up first, then started, which also makes it visible. Stopping it later
  // hides it.
  makeSearchSpinner(spinner);
  runSearchSpinner(spinner, true);
  EXPECT_TRUE(IsWindowVisible(spinner));
  const auto pictures = picturesOverASecond(spinner);
  EXPECT_FALSE(allAlike(pictures)) << "the dots go round";
  // More than three colours in one capture means the dots come in several shades rather than one
  // flat colour.
  EXPECT_GT(test::gui::countDistinctColours(test::gui::captureWindow(spinner)), 3u) << "dots of several shades";
  test::gui::saveScreenshot(spinner, "AnimatedPictures.Spinner");

  runSearchSpinner(spinner, false);
  EXPECT_FALSE(IsWindowVisible(spinner));
}

TEST(AnimatedPictures, TheWarningIconPulses) {
  test::gui::UniqueWindow host = test::gui::createHostWindow(L"Pulse", {48, 48});
  HWND picture = test::gui::createChildControl(host.get(), L"Static", 0, pictureId, {8, 8, 40, 40});
  // The icon is loaded shared from the system at 32 pixels, so the test does not destroy it.
  const auto warning =
      static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(32515), IMAGE_ICON, 32, 32, LR_SHARED));
  ASSERT_NE(warning, nullptr);
  makePulsingIcon(picture, warning);
  const auto pictures = picturesOverASecond(picture);
  EXPECT_FALSE(allAlike(pictures)) << "brighter and darker in turn";
  EXPECT_GT(test::gui::countDistinctColours(test::gui::captureWindow(picture)), 3u) << "the icon is drawn";
}

TEST_F(StartWindowGui, TheWarningIconsAreShownAndTheSpinnerIsGoneOnceTheDrivesAreListed) {
  test::useLanguage(u"English");
  // In the opened start window, the spinner and its searching text are hidden once the drives are
  // listed. Each warning icon shows more than three colours.
  HWND window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_START_SPINNER)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_START_SEARCHING)));
  for (const int id : {IDC_START_WARNING_TITLE_ICON, IDC_START_WARNING_ICON}) {
    EXPECT_GT(test::gui::countDistinctColours(test::gui::captureWindow(GetDlgItem(window, id))), 3u) << id;
  }
}

}  // namespace
}  // namespace orvicel::win32
