// The wait window in front of work the user cannot interrupt: the work runs
// on its own thread while the window, modal on the caller's, says what is
// being done, and the call returns once the work has ended.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>

#include "app/session_windows/win32/wait_window.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// The visible wait window of `thread`, or null.
HWND visibleWaitWindowOf(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM result) {
        if (GetDlgItem(window, IDC_FREEING_STATUS) == nullptr || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

struct StatusCase {
  const char16_t* status;
  const wchar_t* shown;
};

TEST(WaitWindow, TheWorkRunsOnItsOwnThreadBehindTheWindowSayingWhatItDoes) {
  for (const StatusCase& c : {StatusCase{u"Stopping the scan...", L"Stopping the scan..."},
                              StatusCase{u"", L"Freeing allocated resources, please wait..."}}) {
    const DWORD caller = GetCurrentThreadId();
    DWORD worker = 0;
    std::wstring shown;
    bool ended = false;
    runBehindWaitWindow(GetModuleHandleW(nullptr), nullptr, c.status, [&] {
      worker = GetCurrentThreadId();
      for (int tries = 0; tries < 500 && shown.empty(); ++tries) {
        if (HWND window = visibleWaitWindowOf(caller)) {
          std::array<wchar_t, 128> text{};
          GetDlgItemTextW(window, IDC_FREEING_STATUS, text.data(), static_cast<int>(text.size()));
          shown = text.data();
        } else {
          Sleep(10);
        }
      }
      ended = true;
    });
    const std::wstring expected(c.shown);
    EXPECT_TRUE(ended) << "the call returns after the work";
    EXPECT_NE(worker, caller);
    EXPECT_EQ(shown, expected) << "the window was shown, with its status";
    EXPECT_EQ(visibleWaitWindowOf(caller), nullptr) << "and is gone";
  }
}

}  // namespace
}  // namespace orvicel::win32
