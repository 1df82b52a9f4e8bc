// Dialog 102 over the file list: Escape (as the message loop hands the
// dialog its keys) and the close box each ask the listing under way to
// stop, and the window stays for its owner to hide and destroy.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/explorer/win32/please_wait_dialog.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

TEST(PleaseWaitDialog, EscapeAndTheCloseBoxAskTheListingToStopAndTheWindowStays) {
  test::gui::initCommonControls();
  test::gui::UniqueWindow owner = test::gui::createHostWindow(L"Files", SIZE{400, 300});
  int stopsAsked = 0;
  HWND dialog = createPleaseWaitDialog(GetModuleHandleW(nullptr), owner.get(), [&stopsAsked] { ++stopsAsked; });
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOWNOACTIVATE);
  test::gui::pumpUntilIdle();
  test::gui::saveTestScreenshot(dialog);
  EXPECT_EQ(stopsAsked, 0) << "showing the window stops nothing";

  MSG escape{dialog, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(dialog, &escape));
  EXPECT_EQ(stopsAsked, 1);
  // The close box: the dialog manager turns it into a posted Cancel.
  SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  test::gui::pumpUntilIdle();
  EXPECT_EQ(stopsAsked, 2);
  EXPECT_TRUE(IsWindow(dialog)) << "the window is its owner's to destroy";
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace orvicel::win32
