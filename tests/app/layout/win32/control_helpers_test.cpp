/*
 * Exercises the Win32 control helpers on real controls made by the GUI harness inside host
 * windows. The helpers under test cover list view columns, items and sort arrows, tree view check
 * states, edit, tab, progress, menu and toolbar controls, tooltips and shell icons. Local helpers
 * build a report list with placeholder columns, read a header column's format bits and count
 * progress positions through a subclass.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "app/layout/win32/control_helpers.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/shell_icons.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/tree_view_helpers.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using test::gui::createChildControl;
using test::gui::createHostWindow;
using test::gui::listViewColumnTitles;
using test::gui::UniqueWindow;
using test::gui::windowText;

// Makes a report-style list view with control id 5 and the given number of 60-pixel columns titled
// "-", so tests can watch titles and widths change.
HWND reportList(HWND parent, int columns) {
  const HWND list = createChildControl(parent, WC_LISTVIEWW, LVS_REPORT, 5, {0, 0, 400, 200});
  for (int i = 0; i < columns; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 60;
    column.pszText = const_cast<wchar_t*>(L"-");
    ListView_InsertColumn(list, i, &column);
  }
  return list;
}

// Returns the format flags of one header column, where a sort arrow shows as HDF_SORTUP or
// HDF_SORTDOWN.
int headerFormat(HWND list, int column) {
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  Header_GetItem(ListView_GetHeader(list), column, &item);
  return item.fmt;
}

TEST(ListViewHelpers, ColumnsTakeTheirTitlesAndTheRestOfTheWidth) {
  const UniqueWindow host = createHostWindow(L"list", {400, 200});
  const HWND list = reportList(host.get(), 3);
  // Four titles go to three columns: only the existing columns are renamed, and none is added.
  setListColumns(list, u"Name;Size;Date;Extra;");
  EXPECT_EQ(listViewColumnTitles(list), (std::vector<std::wstring>{L"Name", L"Size", L"Date"}));
  // Three columns of 60 give 180.
  EXPECT_EQ(listViewColumnsWidth(list, 3), 180);
  // Column 0 takes the client width minus the other two columns, 2 x 60 = 120.
  listViewFitColumn(list, 0, 3);
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), client.right - 120);
  // With column 1 at the client width less 100, only 100 pixels are left for column 0 among the
  // first two columns.
  ListView_SetColumnWidth(list, 1, client.right - 100);
  listViewFitColumn(list, 0, 2);
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), client.right - 120) << "100 pixels or less leaves the column alone";
}

TEST(ListViewHelpers, ItemsKeepTheirTextAndParameters) {
  const UniqueWindow host = createHostWindow(L"items", {400, 200});
  const HWND list = reportList(host.get(), 1);
  EXPECT_EQ(listViewInsertItem(list, 0, u"first", 0), 0);
  EXPECT_EQ(listViewInsertItem(list, 1, u"second", 0), 1);
  EXPECT_EQ(test::gui::listViewCellText(list, 1, 0), L"second");
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = 1;
  item.lParam = 4242;
  ListView_SetItem(list, &item);
  EXPECT_EQ(listViewItemParam(list, 1), 4242);
  // An index past the last item gives -1.
  EXPECT_EQ(listViewItemParam(list, 7), -1);
}

TEST(ListViewHelpers, OnlyTheSortedColumnCarriesAnArrow) {
  // The HDF_SORTUP and HDF_SORTDOWN marks need common controls version 6, so the test stops
  // without it.
  ASSERT_TRUE(isCommonControlsV6()) << "the test programs use the program's manifest";
  const UniqueWindow host = createHostWindow(L"sort", {400, 200});
  const HWND list = reportList(host.get(), 3);
  setSortArrow(list, 1, true);
  EXPECT_NE(headerFormat(list, 1) & HDF_SORTUP, 0);
  // Setting the arrow on one column clears it from the column that had it.
  setSortArrow(list, 2, false);
  EXPECT_EQ(headerFormat(list, 1) & (HDF_SORTUP | HDF_SORTDOWN), 0);
  EXPECT_NE(headerFormat(list, 2) & HDF_SORTDOWN, 0);
  clearSortArrows(list);
  for (int column = 0; column < 3; ++column) EXPECT_EQ(headerFormat(list, column) & (HDF_SORTUP | HDF_SORTDOWN), 0);
}

// Common controls older than 6 draw no sort marks: the program's arrows
// stand in, on the header's own face colour.
TEST(ListViewHelpers, TheArrowBitmapsLieOnTheFaceColour) {
  // Each bitmap is 8 x 8. The pixel at 0,0 must be the face colour, and the tip pixel must differ
  // from it: column 4, row 2 when ascending and row 5 when descending.
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending);
    const HBITMAP arrow = sortArrowBitmap(ascending);
    ASSERT_NE(arrow, nullptr);
    BITMAP shape{};
    ASSERT_NE(GetObjectW(arrow, sizeof(shape), &shape), 0);
    EXPECT_EQ(shape.bmWidth, 8);
    EXPECT_EQ(shape.bmHeight, 8);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is selected into a memory DC so that GetPixel can read it, and the old object is
    // put back before the DC is deleted.
    const HGDIOBJ previous = SelectObject(memory, arrow);
    EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_3DFACE)) << "the corner is background";
    EXPECT_NE(GetPixel(memory, 4, ascending ? 2 : 5), GetSysColor(COLOR_3DFACE)) << "the arrow's tip is drawn";
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  // The two directions give two different bitmaps.
  EXPECT_NE(sortArrowBitmap(true), sortArrowBitmap(false));
}

TEST(TreeViewHelpers, CheckStatesAndChildren) {
  const UniqueWindow host = createHostWindow(L"tree", {200, 200});
  const HWND tree = createChildControl(host.get(), WC_TREEVIEWW, TVS_CHECKBOXES, 6, {0, 0, 200, 200});
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(L"root");
  // The same insert structure is reused for the children with only the parent and lParam changed,
  // so they carry lParam 100 to 102.
  const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  insert.hParent = root;
  HTREEITEM children[3]{};
  for (int i = 0; i < 3; ++i) {
    insert.item.lParam = 100 + i;
    children[i] = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  // treeFindChild searches the root's children by lParam and gives null when none matches.
  EXPECT_EQ(treeFindChild(tree, root, 102), children[2]);
  EXPECT_EQ(treeFindChild(tree, root, 7), nullptr);
  treeSetCheckState(tree, children[0], 1);
  EXPECT_EQ(treeGetCheckState(tree, children[0]), 1);
  treeSetCheckState(tree, children[0], 0);
  EXPECT_EQ(treeGetCheckState(tree, children[0]), 0);
  // Besides checked 1 and unchecked 0, a cleared state reads as -1. A null item reads as 0, and
  // setting one is only required to return.
  treeClearCheckState(tree, children[0]);
  EXPECT_EQ(treeGetCheckState(tree, children[0]), -1);
  EXPECT_EQ(treeGetCheckState(tree, nullptr), 0);
  treeSetCheckState(tree, nullptr, 1);
}

TEST(ControlHelpers, LogLinesAreAppendedOnNewLines) {
  const UniqueWindow host = createHostWindow(L"log", {300, 200});
  const HWND edit = createChildControl(host.get(), L"EDIT", ES_MULTILINE, 7, {0, 0, 300, 200});
  appendLogLine(edit, u"first");
  // The caret is moved to the start, yet the second line still lands at the end, after a line
  // break.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  appendLogLine(edit, u"second");
  EXPECT_EQ(windowText(edit), L"first\r\nsecond");
  EXPECT_TRUE(IsWindowEnabled(edit));
  setEditReadOnly(edit);
  EXPECT_NE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY, 0);
}

TEST(ControlHelpers, TabsTakeTheirCaptions) {
  const UniqueWindow host = createHostWindow(L"tabs", {300, 200});
  const HWND tabs = createChildControl(host.get(), WC_TABCONTROLW, 0, 8, {0, 0, 300, 200});
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(L"-");
  TabCtrl_InsertItem(tabs, 0, &item);
  TabCtrl_InsertItem(tabs, 1, &item);
  // The trailing semicolon adds no caption.
  setTabCaptions(tabs, u"Drives;Images;");
  wchar_t text[32]{};
  item.pszText = text;
  item.cchTextMax = 32;
  TabCtrl_GetItem(tabs, 1, &item);
  EXPECT_EQ(std::wstring(text), L"Images");
}

// Counts the positions a progress bar is sent.
LRESULT CALLBACK countPositions(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count) {
  if (message == PBM_SETPOS) ++*reinterpret_cast<int*>(count);
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST(ControlHelpers, ProgressIsSetOnlyWhenItsPercentageChanges) {
  const UniqueWindow host = createHostWindow(L"progress", {300, 50});
  const HWND bar = createChildControl(host.get(), PROGRESS_CLASSW, 0, 9, {0, 0, 300, 20});
  int messages = 0;
  SetWindowSubclass(bar, countPositions, 1, reinterpret_cast<DWORD_PTR>(&messages));
  // last holds the percentage last sent. Because -1 matches no percentage from 0 to 100, the first
  // call sends.
  int last = -1;
  setProgressPercent(bar, 999, last, 1000);
  // 995 of 1000 is still 99, the same as before, so no message is sent.
  setProgressPercent(bar, 995, last, 1000);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 99);
  // UINT64_MAX of 3 is capped at 100, which makes the second message.
  setProgressPercent(bar, UINT64_MAX, last, 3);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
  // A zero total has no percentage, so nothing is sent and the count stays at 2.
  setProgressPercent(bar, 5, last, 0);
  EXPECT_EQ(messages, 2);
  RemoveWindowSubclass(bar, countPositions, 1);
}

TEST(ControlHelpers, DefaultMenuItemAndToolbarButtons) {
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 203, L"Open");
  setDefaultMenuItem(menu, 203);
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 203u);
  DestroyMenu(menu);

  const UniqueWindow host = createHostWindow(L"toolbar", {300, 50});
  const HWND toolbar = createChildControl(host.get(), TOOLBARCLASSNAMEW, TBSTYLE_FLAT, 10, {0, 0, 300, 30});
  // A toolbar must be told the TBBUTTON size before buttons are added to it.
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  EXPECT_TRUE(toolbarAddButton(toolbar, 0, 224, TBSTATE_ENABLED, BTNS_BUTTON, 0));
  // The width is set through the button's command id 224, not its index.
  EXPECT_TRUE(toolbarSetButtonWidth(toolbar, 224, 77));
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_SIZE;
  SendMessageW(toolbar, TB_GETBUTTONINFOW, 224, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.cx, 77);
}

int toolCount(HWND tooltip) { return static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0)); }

TEST(Tooltips, AControlHasOneToolHoweverOftenItsDialogIsLocalised) {
  const UniqueWindow host = createHostWindow(L"tooltips", {300, 100});
  const HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host.get(),
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
  createChildControl(host.get(), L"BUTTON", BS_PUSHBUTTON, 11, {0, 0, 80, 24}, L"Browse");
  addTooltip(host.get(), 11, tooltip, u"Choose a folder");
  // Adding the same control again replaces its text instead of adding a second tool.
  addTooltip(host.get(), 11, tooltip, u"Choose another folder");
  // An id with no control in the host adds no tool.
  addTooltip(host.get(), 99, tooltip, u"no such control");
  EXPECT_EQ(toolCount(tooltip), 1);
  wchar_t text[64]{};
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = host.get();
  // The tool is looked up with the control's window handle as its id.
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(host.get(), 11));
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(text), L"Choose another folder");

  // A dialog that closed leaves nothing behind.
  {
    // This dialog is destroyed at the end of the block, leaving a tool whose window is gone.
    const UniqueWindow dialog = createHostWindow(L"closing", {100, 100});
    createChildControl(dialog.get(), L"BUTTON", BS_PUSHBUTTON, 12, {0, 0, 80, 24}, L"OK");
    addTooltip(dialog.get(), 12, tooltip, u"Confirm");
    EXPECT_EQ(toolCount(tooltip), 2);
  }
  // removeDeadTooltips drops that tool and keeps the one of the live host.
  removeDeadTooltips(tooltip);
  EXPECT_EQ(toolCount(tooltip), 1);
  DestroyWindow(tooltip);
}

TEST(ShellIcons, FilesAndFoldersHaveSystemIcons) {
  EXPECT_GE(shellIconIndex(u"report.txt", FILE_ATTRIBUTE_NORMAL), 0);
  EXPECT_GE(shellOpenIconIndex(u"Photos", FILE_ATTRIBUTE_DIRECTORY), 0);
  // A null window with folder id 0x7FFF gives -1, a value the two calls above must not return.
  EXPECT_EQ(shellSpecialFolderIcon(nullptr, 0x7FFF), -1);
}

}  // namespace
}  // namespace orvicel::win32
