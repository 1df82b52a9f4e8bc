/*
 * Builds and tends the explorer's bars. attach() must run first: it picks up the dialog's path
 * box, search box and status bar, which create() then moves into toolbars of a new rebar and into
 * the status bar. Because those controls get new parents, their notifications reach the toolbars
 * and the status bar, which are subclassed to pass WM_COMMAND on to the explorer window. Later
 * calls resize the path box, swap the status icons, grey the search and pick the next Tab stop.
 */
#include "app/explorer/win32/explorer_bars.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/win32/explorer_popup_texts.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/control_helpers.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// Height of the rebar and each band's minimum child height, and the base for placing the combos
// inside their toolbars.
constexpr int barHeight = 32;
constexpr int comboHeight = 21;
constexpr int searchBoxWidth = 120;
// The smallest width of both the path box and its placeholder button: 160 pixels.
constexpr int pathBoxMinimumWidth = 176 - 16;
// Between the path box and the end of its band.
constexpr int pathBoxGap = 8;

// Pictures of the toolbar strip.
constexpr int backPicture = 0;
constexpr int nextPicture = 1;
constexpr int upPicture = 2;
constexpr int helpPicture = 3;
constexpr int searchPicture = 12;

// Toolbars are made with no size and without aligning to their parent, since the rebar band places
// them, and the button struct size is set before any button is added. Drop-down arrows are needed
// for the Find button. Returns null when creation fails, and callers then skip that band.
HWND makeToolbar(HWND parent, int id, bool mixedButtons) {
  HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                                 CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                             0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (bar == nullptr) return nullptr;
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  if (mixedButtons) SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
  const ToolbarStrips& strips = uiResources().strips;
  SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(strips.normal));
  SendMessageW(bar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(strips.hot));
  SendMessageW(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(strips.disabled));
  return bar;
}

void addBand(HWND rebar, HWND child, int minimumWidth, int width) {
  REBARBANDINFOW band{};
  band.cbSize = sizeof(band);
  band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE;
  band.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS;
  band.hwndChild = child;
  band.cxMinChild = static_cast<UINT>(minimumWidth);
  band.cyMinChild = barHeight;
  band.cx = static_cast<UINT>(width);
  // Index -1 appends, so bands stand in the order create() adds them: navigation, path, search.
  SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
}

// A combo box of the dialog moves into a toolbar that holds it.
void putComboInto(HWND combo, HWND bar, int width) {
  SetParent(combo, bar);
  // 32 * 14 / 100 is 4 in integer arithmetic, so the 21-pixel combo sits 4 pixels below the
  // toolbar's top.
  const int top = barHeight * 14 / 100;
  MoveWindow(combo, 0, top, width, comboHeight, TRUE);
  ShowWindow(combo, SW_SHOW);
}

HICON statusIcon(LPCWSTR name) { return uiIcon(name, 16); }

// The status bar and the toolbars hold controls of the explorer; what those
// controls tell their parent goes on to the explorer.
LRESULT CALLBACK forwardCommands(HWND holder, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR explorer) {
  // Only commands from a control (lParam holds its window) other than the holder itself are passed
  // on, and the explorer's result is returned in place of the default handling.
  if (message == WM_COMMAND && lParam != 0 && reinterpret_cast<HWND>(lParam) != holder) {
    return SendMessageW(reinterpret_cast<HWND>(explorer), WM_COMMAND, wParam, lParam);
  }
  return DefSubclassProc(holder, message, wParam, lParam);
}

void forwardCommandsOf(HWND holder, HWND explorer) {
  // Subclass id 1, with the explorer's window as reference data; a toolbar that failed to be made
  // is skipped.
  if (holder != nullptr) SetWindowSubclass(holder, forwardCommands, 1, reinterpret_cast<DWORD_PTR>(explorer));
}

}  // namespace

const char16_t* ExplorerBars::toolbarTip(UINT_PTR command) {
  switch (command) {
    case CMD_TRAY_HELP: return uiStrings.szTrayHelp.data();
    case CMD_BACK: return uiStrings.szBack.data();
    case CMD_NEXT: return uiStrings.szNext.data();
    case CMD_UP: return uiStrings.szUp.data();
    case CMD_FIND: return uiStrings.szSearchCapt.data();
    default: return nullptr;
  }
}

void ExplorerBars::attach(HWND window) {
  window_ = window;
  pathCombo_ = GetDlgItem(window, IDC_EXPLORER_PATH);
  searchCombo_ = GetDlgItem(window, IDC_EXPLORER_SEARCH);
  status_ = GetDlgItem(window, IDC_EXPLORER_STATUS);
}

void ExplorerBars::create(HINSTANCE instance) {
  RECT client{};
  GetClientRect(window_, &client);
  rebar_ = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, nullptr,
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT | RBS_BANDBORDERS |
                               CCS_NODIVIDER | CCS_TOP,
                           0, 0, client.right - 1, barHeight, window_, nullptr, instance, nullptr);
  navigationBar_ = makeToolbar(rebar_, IDC_EXPLORER_NAVIGATION_BAR, false);
  pathBar_ = makeToolbar(rebar_, IDC_EXPLORER_PATH_BAR, true);
  searchBar_ = makeToolbar(rebar_, IDC_EXPLORER_SEARCH_BAR, true);
  if (navigationBar_ != nullptr) {
    // Help is enabled from the start; Back, Next and Up are added with state 0, so they start
    // greyed.
    toolbarAddButton(navigationBar_, helpPicture, CMD_TRAY_HELP, TBSTATE_ENABLED, BTNS_BUTTON, 0);
    toolbarAddButton(navigationBar_, backPicture, CMD_BACK, 0, BTNS_BUTTON, 0);
    toolbarAddButton(navigationBar_, nextPicture, CMD_NEXT, 0, BTNS_BUTTON, 0);
    toolbarAddButton(navigationBar_, upPicture, CMD_UP, 0, BTNS_BUTTON, 0);
    addBand(rebar_, navigationBar_, 124, 93);
  }
  // Asks for more width than a window has, so the path band takes the room the other bands leave.
  constexpr int pathBandWidth = 5000;
  if (pathBar_ != nullptr) {
    // An image-less button only reserves room at the toolbar's left; the combo is laid over it at
    // x 0.
    toolbarAddButton(pathBar_, I_IMAGENONE, CMD_PATH_PLACEHOLDER, 0, BTNS_BUTTON, 0);
    toolbarSetButtonWidth(pathBar_, CMD_PATH_PLACEHOLDER, pathBoxMinimumWidth);
    putComboInto(pathCombo_, pathBar_, pathBoxMinimumWidth);
    addBand(rebar_, pathBar_, 176, pathBandWidth);
  }
  if (searchBar_ != nullptr) {
    toolbarAddButton(searchBar_, I_IMAGENONE, CMD_SEARCH_PLACEHOLDER, 0, BTNS_BUTTON, 0);
    toolbarSetButtonWidth(searchBar_, CMD_SEARCH_PLACEHOLDER, searchBoxWidth);
    toolbarAddButton(searchBar_, searchPicture, CMD_FIND, TBSTATE_ENABLED, BTNS_DROPDOWN, 0);
    // The combo is 4 pixels narrower than its 120-pixel placeholder, keeping it off the Find
    // button.
    putComboInto(searchCombo_, searchBar_, searchBoxWidth - 4);
    addBand(rebar_, searchBar_, 168, 168);
  }
  applySearchCueBanner(searchCombo_);

  // The status bar's three picture buttons, from the left: Folders tree,
  // Details, Miniatures.
  struct StatusButton {
    int id;
    RECT place;
  };
  // Places are in the status bar's client coordinates, and each button is 16 by 16 pixels.
  constexpr std::array<StatusButton, 3> buttons{{{IDC_EXPLORER_TREE_BUTTON, {5, 4, 21, 20}},
                                                 {IDC_EXPLORER_DETAILS_BUTTON, {25, 5, 41, 21}},
                                                 {IDC_EXPLORER_MINIATURES_BUTTON, {43, 5, 59, 21}}}};
  for (const StatusButton& button : buttons) {
    HWND control = GetDlgItem(window_, button.id);
    SetParent(control, status_);
    MoveWindow(control, button.place.left, button.place.top, button.place.right - button.place.left,
               button.place.bottom - button.place.top, TRUE);
    ShowWindow(control, SW_SHOW);
  }
  // The first part ends at 64 pixels, and -1 stretches the second part to the right edge.
  const int parts[] = {64, -1};
  SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  // The tree's expansion progress stands in the status bar's first part.
  HWND treeProgress = GetDlgItem(window_, IDC_EXPLORER_TREE_PROGRESS);
  SetParent(treeProgress, status_);
  MoveWindow(treeProgress, 4, 4, 60, 14, TRUE);
  for (HWND holder : {status_, pathBar_, searchBar_}) forwardCommandsOf(holder, window_);
  setStatusIcons(true);
}

void ExplorerBars::fitPathBox() const {
  if (pathBar_ == nullptr || pathCombo_ == nullptr) return;
  RECT band{};
  GetClientRect(pathBar_, &band);
  // A band 600 pixels wide gives 592; one 100 wide gives 160, the minimum.
  const int width = std::max(pathBoxMinimumWidth, static_cast<int>(band.right) - pathBoxGap);
  // The placeholder widens with the combo so the toolbar's layout keeps room for it.
  toolbarSetButtonWidth(pathBar_, CMD_PATH_PLACEHOLDER, width);
  SetWindowPos(pathCombo_, nullptr, 0, 0, width, comboHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExplorerBars::setStatusIcons(bool treeShown) const {
  const auto setIcon = [this](int id, LPCWSTR name) {
    SendMessageW(GetDlgItem(status_, id), STM_SETICON, reinterpret_cast<WPARAM>(statusIcon(name)), 0);
  };
  // Only the tree's picture depends on the tree being shown; the other two pictures are fixed.
  setIcon(IDC_EXPLORER_TREE_BUTTON, treeShown ? L"TREE_FOLDER_16x16" : L"TREE_FOLDER_16x16_0");
  setIcon(IDC_EXPLORER_DETAILS_BUTTON, L"LIST_A");
  setIcon(IDC_EXPLORER_MINIATURES_BUTTON, L"THUMBS_0");
}

void ExplorerBars::disableSearch() const {
  if (searchBar_ == nullptr) return;
  SendMessageW(searchBar_, TB_ENABLEBUTTON, CMD_FIND, FALSE);
  EnableWindow(searchCombo_, FALSE);
}

HWND ExplorerBars::nextFocus(HWND focus, HWND tree, HWND list) const {
  if (focus == nullptr) return nullptr;
  if (focus == tree) return list;
  if (focus == list) return navigationBar_;
  if (focus == navigationBar_) return pathCombo_;
  // Focus in an editable combo lies in its edit child, so the parent is compared; the path combo
  // itself, when it holds the focus directly, gives null.
  if (GetParent(focus) == pathCombo_) return searchCombo_;
  if (focus == searchCombo_ || GetParent(focus) == searchCombo_) return searchBar_;
  if (focus == searchBar_) return tree;
  return nullptr;
}

}  // namespace orvicel::win32
