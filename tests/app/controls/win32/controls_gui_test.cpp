// The program's controls in real windows: template states, drawing with and
// without a visual style, clicks, the display colours' swatches and the
// hover tracking.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <vector>

#include "app/controls/win32/button_theme.h"
#include "app/controls/win32/color_square.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/controls/win32/hover_tracking.h"
#include "app/controls/win32/link_control.h"
#include "app/controls/win32/private_messages.h"
#include "app/controls/win32/theme_button.h"
#include "app/layout/win32/ui_fonts.h"
#include "tests/gui/harness/screenshot.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using namespace std::chrono_literals;
using test::gui::RgbImage;

// Swatch ids start here, above the showcase control ids the tests look up.
constexpr int firstSwatchId = 31;

// What the dialogs under test told their parent.
std::vector<int> commands;

INT_PTR CALLBACK testDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Records the id of every clicked control, so tests can compare the exact sequence of commands.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
  // TRUE lets the system give the default focus; every other message is handed to the theme button
  // drawing so owner-drawn buttons paint.
  if (message == WM_INITDIALOG) return TRUE;
  return drawThemeButton(dialog, message, wParam, lParam);
}

HICON programIcon(const wchar_t* name, int size) {
  // Loads a square icon of the given size from the test program's own resources.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, 0));
}

class ControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::gui::initCommonControls();
    HINSTANCE program = GetModuleHandleW(nullptr);
    // Registered once for the whole suite; an assertion failure here stops the suite's set-up.
    ASSERT_TRUE(registerThemeButtonClass(program));
    ASSERT_TRUE(registerLinkControlClass(program));
    ASSERT_TRUE(registerColorSquareClass(program, MAKEINTRESOURCEW(3)));
  }
  // commands is global, so each test starts with it empty.
  void SetUp() override { commands.clear(); }
  // showcase may load the visual style library; closing the theme API after every test keeps the
  // next one from inheriting it.
  void TearDown() override { closeThemeApi(); }

 public:
  static HWND openDialog(const wchar_t* name, HWND parent = nullptr) {
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), name, parent, testDialogProc, 0);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  // The showcase dialog inside a test window: the window is what a
  // screenshot captures.
  static test::gui::UniqueWindow openShowcase(HWND* dialog) {
    test::gui::UniqueWindow host = test::gui::createHostWindow(L"Controls", SIZE{380, 200});
    // The shared UI fonts, made from a dialog's font as start-up makes them
    // before any dialog opens.
    test::gui::UniqueWindow fontSource(openDialog(L"TEMPLATESTATES"));
    // The font source window is destroyed when this function returns, after the fonts were made
    // from it.
    createUiFonts(fontSource.get(), nullptr);
    *dialog = openDialog(L"SHOWCASE", host.get());
    return host;
  }
};

bool hasRedPixels(const RgbImage& image, const RECT& area) {
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      // The image holds three bytes per pixel in rows of image.width pixels. A pixel counts as red
      // when its first byte is over 180 and the other two are under 110.
      const std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3];
      if (pixel[0] > 180 && pixel[1] < 110 && pixel[2] < 110) return true;
    }
  }
  return false;
}

// A control's rectangle in the captured picture of its top-level window.
RECT areaInCapture(HWND control) {
  RECT windowRect{};
  RECT controlRect{};
  // The capture covers the whole top-level window, frame included, so the offset is taken from the
  // window rectangle, not the client area.
  GetWindowRect(GetAncestor(control, GA_ROOT), &windowRect);
  GetWindowRect(control, &controlRect);
  OffsetRect(&controlRect, -windowRect.left, -windowRect.top);
  return controlRect;
}

TEST_F(ControlsTest, TemplateStatesSurviveTheOwnerDrawnStyle) {
  test::gui::UniqueWindow dialog(openDialog(L"TEMPLATESTATES"));
  HWND next = GetDlgItem(dialog.get(), 1);
  HWND exitButton = GetDlgItem(dialog.get(), 3);
  HWND later = GetDlgItem(dialog.get(), 4);
  for (HWND button : {next, exitButton, later}) {
    // Each button is owner-drawn, yet the checks below show it kept the enabled, disabled, hidden
    // or default state its template gave it.
    EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  }
  EXPECT_TRUE(IsWindowEnabled(next));
  EXPECT_FALSE(IsWindowEnabled(exitButton));
  EXPECT_FALSE(GetWindowLongPtrW(later, GWL_STYLE) & WS_VISIBLE);
  const LRESULT defaultId = SendMessageW(dialog.get(), DM_GETDEFID, 0, 0);
  // DM_GETDEFID puts DC_HASDEFID in the high word when a default button exists and its id in the
  // low word.
  EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
  EXPECT_EQ(LOWORD(defaultId), 1);

  // Enter in the edit field presses the default button.
  ShowWindow(dialog.get(), SW_SHOW);
  SetFocus(GetDlgItem(dialog.get(), 5));
  // Enter is routed through IsDialogMessageW as the message loop would do, so exactly one command
  // from the default button 1 is expected.
  MSG enter{GetDlgItem(dialog.get(), 5), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  IsDialogMessageW(dialog.get(), &enter);
  EXPECT_EQ(commands, std::vector<int>{1});
}

// Draws the showcase and checks each button painted something; run with
// and without the visual style.
void showcase(bool themed) {
  // Passing null leaves the buttons without a visual style, giving the classic look.
  loadThemeApi(themed ? LoadLibraryW(L"uxtheme.dll") : nullptr);
  if (themed && !buttonTheme().themed()) {
    GTEST_LOG_(INFO) << "no visual style for buttons here: the themed screenshot shows the classic look";
  }
  HWND dialog = nullptr;
  test::gui::UniqueWindow host = ControlsTest::openShowcase(&dialog);
  HWND normal = GetDlgItem(dialog, 11);
  HWND disabled = GetDlgItem(dialog, 12);
  HWND menu = GetDlgItem(dialog, 14);
  HWND noPicture = GetDlgItem(dialog, 15);
  themeButtonSetIcon(normal, programIcon(L"OK", 16), 16, 16);
  themeButtonSetIcon(disabled, programIcon(L"CLOSE", 16), 16, 16);
  // Button 12 also gets a picture for its disabled state; button 15 below gets none, which the
  // red-pixel check relies on.
  themeButtonSetIconEx(disabled, programIcon(L"CLOSE0", 16), 16, 16);
  themeButtonSetIcon(GetDlgItem(dialog, 13), programIcon(L"NEXT", 16), 16, 16);
  themeButtonSetIcon(menu, programIcon(L"PHYSICAL-DRIVE", 16), 16, 16);
  themeButtonSetFlag(menu, true);
  // Enabled, this one would show a red cross; disabled without a disabled
  // picture it shows none.
  themeButtonSetIcon(noPicture, programIcon(L"CLOSE", 16), 16, 16);
  linkControlSetBackground(GetDlgItem(dialog, 22), 0xFFFFFF);
  resetDisplayColors();
  for (int i = 0; i < static_cast<int>(displayColorCount); ++i) {
    const auto color = static_cast<DisplayColor>(i);
    // One swatch per display colour, 30 pixels apart in a row at y 150, each with an id counted
    // from firstSwatchId.
    HWND swatch = createColorSquare(dialog, 12 + i * 30, 150, 24, 24, firstSwatchId + i, displayColorBrush(color));
    setDisplayColorSwatch(color, swatch);
  }
  SetFocus(GetDlgItem(dialog, 13));
  ASSERT_TRUE(test::gui::pumpUntilIdle());

  test::gui::saveTestScreenshot(host.get());
  const RgbImage image = test::gui::captureWindow(host.get());
  for (int id : {11, 12, 13, 14, 15}) {
    const RECT area = areaInCapture(GetDlgItem(dialog, id));
    const test::gui::PixelRegion region{static_cast<std::uint32_t>(area.left), static_cast<std::uint32_t>(area.top),
                                        static_cast<std::uint32_t>(area.right - area.left),
                                        static_cast<std::uint32_t>(area.bottom - area.top)};
    // More than four distinct colours in a button's area shows something beyond a flat fill was
    // drawn there.
    EXPECT_GT(test::gui::countDistinctColours(image, region), 4u) << "button " << id;
  }
  // Disabled with no disabled picture, button 15 shows no red; enabled, its cross appears.
  EXPECT_FALSE(hasRedPixels(image, areaInCapture(noPicture)));
  EnableWindow(noPicture, TRUE);
  ASSERT_TRUE(test::gui::pumpUntilIdle());
  EXPECT_TRUE(hasRedPixels(test::gui::captureWindow(host.get()), areaInCapture(noPicture)));
  // The swatch windows die with the host, so their registrations are cleared and no display colour
  // points at a destroyed window.
  for (int i = 0; i < static_cast<int>(displayColorCount); ++i) setDisplayColorSwatch(static_cast<DisplayColor>(i), nullptr);
}

TEST_F(ControlsTest, ButtonsLinksAndSwatchesWithoutVisualStyle) { showcase(false); }

TEST_F(ControlsTest, ButtonsLinksAndSwatchesWithVisualStyle) { showcase(true); }

TEST_F(ControlsTest, LinkSendsItsCommandOnlyForAPressReleasedOnIt) {
  HWND dialog = nullptr;
  test::gui::UniqueWindow host = openShowcase(&dialog);
  HWND link = GetDlgItem(dialog, 21);
  // A press and a release on the link give exactly one command with its id.
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(link, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(commands, std::vector<int>{21});

  commands.clear();
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  // The hover-leave message cancels the pending press, so the later release sends nothing.
  SendMessageW(link, msgHoverLeave, 0, 0);  // the cursor went away while pressed
  SendMessageW(link, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(commands.empty());

  SendMessageW(link, WM_LBUTTONUP, 0, 0);  // a release without a press
  EXPECT_TRUE(commands.empty());
}

TEST_F(ControlsTest, SwatchClickSendsItsCommandAndResetShowsTheDefaultsAtOnce) {
  HWND dialog = nullptr;
  test::gui::UniqueWindow host = openShowcase(&dialog);
  // Reset before the swatch is made so it starts from the default colour.
  resetDisplayColors();
  HWND swatch = createColorSquare(dialog, 20, 150, 30, 30, firstSwatchId,
                                  displayColorBrush(DisplayColor::overwritten));
  setDisplayColorSwatch(DisplayColor::overwritten, swatch);
  SendMessageW(swatch, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(swatch, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(commands, std::vector<int>{firstSwatchId});

  const auto centreColour = [&] {
    test::gui::pumpUntilIdle();
    const RgbImage image = test::gui::captureWindow(host.get());
    const RECT area = areaInCapture(swatch);
    // Reads the swatch's centre pixel as bytes r, g, b and packs them with RGB for comparison.
    const std::size_t at = (static_cast<std::size_t>((area.top + area.bottom) / 2) * image.width +
                            static_cast<std::size_t>((area.left + area.right) / 2)) * 3;
    return RGB(image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]);
  };
  setDisplayColor(DisplayColor::overwritten, 0x00FF00);
  // After a colour changes, the brushes are rebuilt explicitly before the swatch is checked.
  refreshDisplayColorBrushes(dialog);
  EXPECT_EQ(centreColour(), 0x00FF00u);
  resetDisplayColors();
  // Reset alone repaints the swatch at once, with no refresh call, showing the default 0x0000FF,
  // which in RGB's byte order is pure red.
  EXPECT_EQ(centreColour(), 0x0000FFu);
  setDisplayColorSwatch(DisplayColor::overwritten, nullptr);
}

// Counts the hover messages a window receives.
std::map<HWND, std::pair<std::atomic<int>, std::atomic<int>>> heard;
// Holds each subclassed window's previous procedure, so listeningProc can pass every message on
// unchanged.
std::map<HWND, WNDPROC> originalProcedures;

LRESULT CALLBACK listeningProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == msgHoverEnter) ++heard[window].first;
  if (message == msgHoverLeave) ++heard[window].second;
  return CallWindowProcW(originalProcedures[window], window, message, wParam, lParam);
}

void listenTo(HWND window) {
  heard[window].first = 0;
  heard[window].second = 0;
  // Subclasses the window and keeps its old procedure; listeningProc relies on it being stored
  // before any message arrives.
  originalProcedures[window] =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listeningProc)));
}

void putCursorOn(HWND window) {
  RECT area{};
  GetWindowRect(window, &area);
  // Moves the real cursor to the window's centre in screen coordinates, so the tracking sees a
  // genuine position.
  SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

TEST_F(ControlsTest, HoverTrackingTellsOurControlsAndNoOtherWindow) {
  test::gui::UniqueWindow host = test::gui::createHostWindow(L"Hover", SIZE{300, 100});
  HWND button = test::gui::createChildControl(host.get(), themeButtonClassName, WS_TABSTOP, 1, RECT{10, 10, 140, 40},
                                              L"Button");
  // A system STATIC control, which does not listen, so it must never be told of hovering.
  HWND label = test::gui::createChildControl(host.get(), L"STATIC", SS_CENTER, 2, RECT{160, 10, 290, 90}, L"Not ours");
  listenTo(button);
  listenTo(label);
  ASSERT_TRUE(test::gui::pumpUntilIdle());

  startHoverTracking();
  putCursorOn(button);
  EXPECT_TRUE(test::gui::pumpUntil([&] { return heard[button].first > 0; }, 3s));
  putCursorOn(label);
  EXPECT_TRUE(test::gui::pumpUntil([&] { return heard[button].second > 0; }, 3s));
  // Waits until the tracking itself sees the label under the cursor, then pumps a while longer so
  // any late or repeated message would still be counted.
  EXPECT_TRUE(test::gui::pumpUntil([&] { return windowUnderCursor() == label; }, 3s));
  test::gui::pumpMessages(100ms);
  stopHoverTracking();

  // The button hears one enter and one leave, and the label hears nothing, although the cursor
  // rested on both.
  EXPECT_EQ(heard[button].first, 1);
  EXPECT_EQ(heard[button].second, 1);
  EXPECT_EQ(heard[label].first, 0);
  EXPECT_EQ(heard[label].second, 0);
}

}  // namespace
}  // namespace orvicel::win32
