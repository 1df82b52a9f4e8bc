#include "tests/app/explorer/win32/explorer_test_driving.h"

#include <commctrl.h>

#include <chrono>

#include <gtest/gtest.h>

#include "app/explorer/win32/explorer.h"
#include "tests/app/explorer/win32/test_explorer_setup.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::test {

// The lambda captures nothing, so it converts to the plain callback type. The search state travels
// through the LPARAM instead, and returning FALSE stops the enumeration at the first match.
HWND dialogOfThisThreadWith(int controlId) {
  struct Search {
    int id;
    HWND found = nullptr;
  } search{controlId};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (!IsWindowVisible(window) || GetDlgItem(window, wanted->id) == nullptr) return TRUE;
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int listRowOf(HWND list, std::wstring_view name) {
  for (int row = 0; row < gui::listViewRowCount(list); ++row) {
    if (gui::listViewCellText(list, row, 0) == name) return row;
  }
  return -1;
}

void focusListRow(HWND list, int row) {
  SetFocus(list);
  ListView_SetItemState(list, -1, 0, LVIS_FOCUSED | LVIS_SELECTED);
  ListView_SetItemState(list, row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

void closeExplorerAndStopWorkers(win32::ExplorerHandle& explorer) {
  if (!explorer) return;
  if (explorer->window() != nullptr) DestroyWindow(explorer->window());
  EXPECT_TRUE(win32::stopExplorerWorkers(*explorer, std::chrono::seconds(30))) << "every worker ends when asked";
  explorer.reset();
}

// The explorer is opened with scan-resume left at its default.
win32::Explorer* FixtureExplorer::open() {
  explorer_ = win32::openExplorer(fixtureExplorerSetup(wiring_, exploration, loop_, features_, 0));
  return explorer_.get();
}

}  // namespace orvicel::test
