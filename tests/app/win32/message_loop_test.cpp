// The explorer's message loop: accelerators act only inside the explorer,
// other windows keep their keys, and WM_QUIT ends the loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "app/win32/message_loop.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using test::gui::createChildControl;
using test::gui::createHostWindow;
using test::gui::UniqueWindow;

// The command that F5 maps to in the test's accelerator table.
constexpr WORD refreshCommand = 1000;

// These are globals because the subclassing procedure cannot capture state; the list is cleared
// before each use.
std::vector<WORD> commandsSeen;
WNDPROC hostProcedure = nullptr;

// Records only commands whose high word is 1 (from an accelerator) and then forwards every message
// to the original procedure, so the host window behaves as before.
LRESULT CALLBACK recordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == 1) commandsSeen.push_back(LOWORD(wParam));
  return CallWindowProcW(hostProcedure, window, message, wParam, lParam);
}

// Two top-level windows, each holding an edit with id 10, so a key can go to a child that is
// inside the explorer or outside it.
struct Windows {
  UniqueWindow explorer = createHostWindow(L"explorer", {200, 100});
  UniqueWindow other = createHostWindow(L"other", {200, 100});
  HWND explorerEdit = createChildControl(explorer.get(), L"EDIT", WS_BORDER, 10, {5, 5, 150, 25});
  HWND otherEdit = createChildControl(other.get(), L"EDIT", WS_BORDER, 10, {5, 5, 150, 25});
};

TEST(MessageLoop, AcceleratorsApplyOnlyToTheExplorerAndItsChildren) {
  const Windows windows;
  struct Case {
    HWND explorer;
    HWND target;
    bool applies;
  };
  // The explorer and its own child apply; the other window and its child do not, and a null
  // explorer or a null target never applies.
  const Case cases[] = {
      {windows.explorer.get(), windows.explorer.get(), true}, {windows.explorer.get(), windows.explorerEdit, true},
      {windows.explorer.get(), windows.other.get(), false},   {windows.explorer.get(), windows.otherEdit, false},
      {nullptr, windows.explorerEdit, false},                 {windows.explorer.get(), nullptr, false},
  };
  for (const Case& row : cases) EXPECT_EQ(acceleratorsApply(row.explorer, row.target), row.applies);
}

TEST(MessageLoop, AKeyInAnotherWindowIsNoExplorerCommandAndQuitEndsTheLoop) {
  const Windows windows;
  // The explorer is subclassed to watch its commands, and its procedure is restored at the end,
  // while the window still exists.
  hostProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(windows.explorer.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordCommands)));
  ACCEL refresh{FVIRTKEY, VK_F5, refreshCommand};
  HACCEL accelerators = CreateAcceleratorTableW(&refresh, 1);
  commandsSeen.clear();

  // F5 goes first to the other window's edit and then to the explorer's, followed by quit; only
  // the second key may become refreshCommand before WM_QUIT ends the loop.
  PostMessageW(windows.otherEdit, WM_KEYDOWN, VK_F5, 0);
  PostMessageW(windows.explorerEdit, WM_KEYDOWN, VK_F5, 0);
  PostQuitMessage(0);
  const HWND explorer = windows.explorer.get();
  const HWND* modeless[] = {&explorer};
  EXPECT_TRUE(runMessageLoop(explorer, accelerators, modeless));

  EXPECT_EQ(commandsSeen, std::vector<WORD>{refreshCommand}) << "only the key pressed inside the explorer";
  DestroyAcceleratorTable(accelerators);
  SetWindowLongPtrW(windows.explorer.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProcedure));
}

}  // namespace
}  // namespace orvicel::win32
