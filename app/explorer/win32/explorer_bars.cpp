#include <algorithm>
#include <array>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/win32/explorer_popup_texts.h"
#include "app/explorer/win32/explorer_session.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/control_helpers.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

constexpr int barHeight = 32;
constexpr int comboHeight = 21;
constexpr int searchBoxWidth = 120;
constexpr int pathBoxMinimumWidth = 176 - 16;
// Between the path box and the end of its band.
constexpr int pathBoxGap = 8;

// Pictures of the toolbar strip.
constexpr int backPicture = 0;
constexpr int nextPicture = 1;
constexpr int upPicture = 2;
constexpr int helpPicture = 3;
constexpr int searchPicture = 12;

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
  SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
}

// A combo box of the dialog moves into a toolbar that holds it.
void putComboInto(HWND combo, HWND bar, int width) {
  SetParent(combo, bar);
  const int top = barHeight * 14 / 100;
  MoveWindow(combo, 0, top, width, comboHeight, TRUE);
  ShowWindow(combo, SW_SHOW);
}

HICON statusIcon(LPCWSTR name) { return uiIcon(name, 16); }

// The status bar and the toolbars hold controls of the explorer; what those
// controls tell their parent goes on to the explorer.
LRESULT CALLBACK forwardCommands(HWND holder, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR explorer) {
  if (message == WM_COMMAND && lParam != 0 && reinterpret_cast<HWND>(lParam) != holder) {
    return SendMessageW(reinterpret_cast<HWND>(explorer), WM_COMMAND, wParam, lParam);
  }
  return DefSubclassProc(holder, message, wParam, lParam);
}

void forwardCommandsOf(HWND holder, HWND explorer) {
  if (holder != nullptr) SetWindowSubclass(holder, forwardCommands, 1, reinterpret_cast<DWORD_PTR>(explorer));
}

}  // namespace

const char16_t* ExplorerSession::toolbarTip(UINT_PTR command) {
  switch (command) {
    case CMD_TRAY_HELP: return uiStrings.szTrayHelp.data();
    case CMD_BACK: return uiStrings.szBack.data();
    case CMD_NEXT: return uiStrings.szNext.data();
    case CMD_UP: return uiStrings.szUp.data();
    case CMD_FIND: return uiStrings.szSearchCapt.data();
    default: return nullptr;
  }
}

void ExplorerSession::createBars() {
  RECT client{};
  GetClientRect(window, &client);
  rebar = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT | RBS_BANDBORDERS |
                              CCS_NODIVIDER | CCS_TOP,
                          0, 0, client.right - 1, barHeight, window, nullptr, setup.instance, nullptr);
  navigationBar = makeToolbar(rebar, IDC_EXPLORER_NAVIGATION_BAR, false);
  pathBar = makeToolbar(rebar, IDC_EXPLORER_PATH_BAR, true);
  searchBar = makeToolbar(rebar, IDC_EXPLORER_SEARCH_BAR, true);
  if (navigationBar != nullptr) {
    toolbarAddButton(navigationBar, helpPicture, CMD_TRAY_HELP, TBSTATE_ENABLED, BTNS_BUTTON, 0);
    toolbarAddButton(navigationBar, backPicture, CMD_BACK, 0, BTNS_BUTTON, 0);
    toolbarAddButton(navigationBar, nextPicture, CMD_NEXT, 0, BTNS_BUTTON, 0);
    toolbarAddButton(navigationBar, upPicture, CMD_UP, 0, BTNS_BUTTON, 0);
    addBand(rebar, navigationBar, 124, 93);
  }
  constexpr int pathBandWidth = 5000;
  if (pathBar != nullptr) {
    toolbarAddButton(pathBar, I_IMAGENONE, CMD_PATH_PLACEHOLDER, 0, BTNS_BUTTON, 0);
    toolbarSetButtonWidth(pathBar, CMD_PATH_PLACEHOLDER, pathBoxMinimumWidth);
    putComboInto(pathCombo, pathBar, pathBoxMinimumWidth);
    addBand(rebar, pathBar, 176, pathBandWidth);
  }
  if (searchBar != nullptr) {
    toolbarAddButton(searchBar, I_IMAGENONE, CMD_SEARCH_PLACEHOLDER, 0, BTNS_BUTTON, 0);
    toolbarSetButtonWidth(searchBar, CMD_SEARCH_PLACEHOLDER, searchBoxWidth);
    toolbarAddButton(searchBar, searchPicture, CMD_FIND, TBSTATE_ENABLED, BTNS_DROPDOWN, 0);
    putComboInto(searchCombo, searchBar, searchBoxWidth - 4);
    addBand(rebar, searchBar, 168, 168);
  }
  applySearchCueBanner(searchCombo);

  // The status bar's three picture buttons, from the left: Folders tree,
  // Details, Miniatures.
  struct StatusButton {
    int id;
    RECT place;
  };
  constexpr std::array<StatusButton, 3> buttons{{{IDC_EXPLORER_TREE_BUTTON, {5, 4, 21, 20}},
                                                 {IDC_EXPLORER_DETAILS_BUTTON, {25, 5, 41, 21}},
                                                 {IDC_EXPLORER_MINIATURES_BUTTON, {43, 5, 59, 21}}}};
  for (const StatusButton& button : buttons) {
    HWND control = GetDlgItem(window, button.id);
    SetParent(control, status);
    MoveWindow(control, button.place.left, button.place.top, button.place.right - button.place.left,
               button.place.bottom - button.place.top, TRUE);
    ShowWindow(control, SW_SHOW);
  }
  const int parts[] = {64, -1};
  SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  // The tree's expansion progress stands in the status bar's first part.
  HWND treeProgress = GetDlgItem(window, IDC_EXPLORER_TREE_PROGRESS);
  SetParent(treeProgress, status);
  MoveWindow(treeProgress, 4, 4, 60, 14, TRUE);
  for (HWND holder : {status, pathBar, searchBar}) forwardCommandsOf(holder, window);
  setStatusIcons();
}

void ExplorerSession::fitPathBox() {
  if (pathBar == nullptr || pathCombo == nullptr) return;
  RECT band{};
  GetClientRect(pathBar, &band);
  const int width = std::max(pathBoxMinimumWidth, static_cast<int>(band.right) - pathBoxGap);
  toolbarSetButtonWidth(pathBar, CMD_PATH_PLACEHOLDER, width);
  SetWindowPos(pathCombo, nullptr, 0, 0, width, comboHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExplorerSession::setStatusIcons() {
  const auto setIcon = [this](int id, LPCWSTR name) {
    SendMessageW(GetDlgItem(status, id), STM_SETICON, reinterpret_cast<WPARAM>(statusIcon(name)), 0);
  };
  setIcon(IDC_EXPLORER_TREE_BUTTON, treeShown ? L"TREE_FOLDER_16x16" : L"TREE_FOLDER_16x16_0");
  setIcon(IDC_EXPLORER_DETAILS_BUTTON, L"LIST_A");
  setIcon(IDC_EXPLORER_MINIATURES_BUTTON, L"THUMBS_0");
}

void ExplorerSession::setNavigationButtons() {
  if (navigationBar == nullptr) return;
  SendMessageW(navigationBar, TB_ENABLEBUTTON, CMD_BACK, history.canGoBack() ? TRUE : FALSE);
  SendMessageW(navigationBar, TB_ENABLEBUTTON, CMD_NEXT, history.canGoNext() ? TRUE : FALSE);
  SendMessageW(navigationBar, TB_ENABLEBUTTON, CMD_UP, chain.size() > 1 ? TRUE : FALSE);
}

void ExplorerSession::showTreePane(bool shown) {
  treeShown = shown;
  CheckMenuItem(GetMenu(window), CMD_FOLDERS_TREE, shown ? MF_CHECKED : MF_UNCHECKED);
  ShowWindow(treePane.handle(), shown ? SW_SHOW : SW_HIDE);
  setStatusIcons();
  layout();
}

}  // namespace orvicel::win32
