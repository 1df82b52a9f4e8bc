/*
 * Checks the window placement helpers against real windows. Main windows are sized as a share of
 * the screen, dialogs are centred over their parent, and moves can change only some values.
 * Folding a dialog ends it below a control, and anchored controls follow their resized host.
 */
#include "app/layout/win32/window_placement.h"

#include <gtest/gtest.h>

#include "app/layout/anchor_layout.h"
#include "app/layout/win32/anchors.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using test::gui::createChildControl;
using test::gui::createHostWindow;
using test::gui::UniqueWindow;

// The primary screen's size, which mainWindowRect takes to compute the expected rectangle.
PixelSize screen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

TEST(WindowPlacement, MainWindowsAreSizedFromTheScreen) {
  const UniqueWindow window = createHostWindow(L"explorer", {100, 100});
  // The same factors go to sizeMainWindow and to mainWindowRect, so the window must land exactly
  // on the computed rectangle and be shown.
  sizeMainWindow(window.get(), 0.81, 0.82);
  const PixelRect expected = mainWindowRect(screen(), 0.81, 0.82);
  const RECT actual = windowRect(window.get());
  EXPECT_EQ((PixelRect{actual.left, actual.top, actual.right, actual.bottom}), expected);
  EXPECT_TRUE(IsWindowVisible(window.get()));
}

TEST(WindowPlacement, DialogsAreCentredOverTheirParent) {
  const UniqueWindow parent = createHostWindow(L"parent", {600, 400});
  SetWindowPos(parent.get(), nullptr, 100, 80, 600, 400, SWP_NOZORDER);
  const HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP | WS_CAPTION, 0, 0, 200, 100, parent.get(),
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  centerWindow(dialog);
  // The parent is at 100,80 and measures 600 x 400, the dialog 200 x 100, so left is 100 + 200 =
  // 300 and top is 80 + 150 = 230.
  EXPECT_EQ(windowRect(dialog).left, 100 + (600 - 200) / 2);
  EXPECT_EQ(windowRect(dialog).top, 80 + (400 - 100) / 2);
  DestroyWindow(dialog);
}

TEST(WindowPlacement, MovesKeepWhatIsNotGiven) {
  const UniqueWindow host = createHostWindow(L"move", {300, 200});
  const HWND child = createChildControl(host.get(), L"STATIC", 0, 5, {10, 20, 60, 50});
  // -1 keeps a value: left stays at 10 and the width at 50, while top becomes 40 and the height
  // 70.
  moveWindowKeep(child, -1, 40, -1, 70);
  const RECT at = placementRect(child);
  EXPECT_EQ(at.left, 10);
  EXPECT_EQ(at.top, 40);
  EXPECT_EQ(at.right - at.left, 50);
  EXPECT_EQ(at.bottom - at.top, 70);
}

TEST(WindowPlacement, FoldingADialogEndsItBelowTheAnchor) {
  const UniqueWindow host = createHostWindow(L"fold", {300, 300});
  createChildControl(host.get(), L"BUTTON", BS_PUSHBUTTON, 3, {10, 40, 90, 60}, L"More");
  const HWND spacer = createChildControl(host.get(), L"STATIC", 0, 999, {10, 200, 90, 230});
  // The expected client bottom is written as 60 + 30 + 10, where 60 is the More button's bottom
  // and 10 the margin passed last. The spacer, control 999, shrinks to nothing but keeps its top
  // at 200.
  fitDialogToControl(host.get(), 3, 999, 10);
  RECT client{};
  GetClientRect(host.get(), &client);
  EXPECT_EQ(client.bottom, 60 + 30 + 10);
  const RECT spacerAt = placementRect(spacer);
  EXPECT_EQ(spacerAt.right - spacerAt.left, 0);
  EXPECT_EQ(spacerAt.bottom - spacerAt.top, 0);
  EXPECT_EQ(spacerAt.top, 200);
}

TEST(Anchors, ControlsFollowTheirResizedWindow) {
  const UniqueWindow host = createHostWindow(L"anchors", {400, 300});
  const HWND list = createChildControl(host.get(), L"STATIC", SS_SUNKEN, 5, {10, 10, 390, 250});
  const HWND button = createChildControl(host.get(), L"BUTTON", BS_PUSHBUTTON, 6, {310, 260, 390, 290}, L"Close");
  // Keys 1001 and 1002 hold the two records. Stretching makes the list's right and bottom edges
  // follow the host, and moving right and down shifts the button.
  ASSERT_TRUE(anchorControl(1001, list, host.get(), anchorStretch));
  ASSERT_TRUE(anchorControl(1002, button, host.get(), anchorMoveRightDown));
  const RECT before = windowRect(host.get());
  SetWindowPos(host.get(), nullptr, 0, 0, before.right - before.left + 100, before.bottom - before.top + 50,
               SWP_NOMOVE | SWP_NOZORDER);
  relayoutAnchoredControls(host.get());
  // The window manager may round the new size: measure what it became.
  const RECT after = windowRect(host.get());
  const int grownWidth = (after.right - after.left) - (before.right - before.left);
  const int grownHeight = (after.bottom - after.top) - (before.bottom - before.top);
  ASSERT_GT(grownWidth, 0);
  ASSERT_GT(grownHeight, 0);
  const RECT listAt = placementRect(list);
  const RECT buttonAt = placementRect(button);
  EXPECT_EQ(listAt.left, 10);
  EXPECT_EQ(listAt.right, 390 + grownWidth);
  EXPECT_EQ(listAt.bottom, 250 + grownHeight);
  EXPECT_EQ(buttonAt.left, 310 + grownWidth);
  EXPECT_EQ(buttonAt.top, 260 + grownHeight);
  // The button moves but keeps its width of 80.
  EXPECT_EQ(buttonAt.right - buttonAt.left, 80);
}

}  // namespace
}  // namespace orvicel::win32
