/*
 * Places the explorer's bars and panes, and lets the mouse drag the splitter between the tree and
 * the list. arrange computes the panes from the client size, the bar heights and the tree's right
 * edge, moves the controls, and keeps the splitter rectangle that setCursor and buttonDown test
 * against. buttonDown captures the mouse, mouseMoved moves the edge and arranges again, and
 * buttonUp releases the capture.
 */
#include "app/explorer/win32/explorer_layout.h"

#include <windowsx.h>

#include "app/layout/explorer_panes.h"
#include "app/layout/win32/list_view_helpers.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

PixelSize clientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

int windowHeight(HWND window) {
  RECT rect{};
  // A missing bar or a failed query counts as zero height.
  if (window == nullptr || !GetWindowRect(window, &rect)) return 0;
  return rect.bottom - rect.top;
}

void place(HWND control, const PixelRect& rect) {
  MoveWindow(control, rect.left, rect.top, rect.width(), rect.height(), TRUE);
}

}  // namespace

void ExplorerLayout::arrange() {
  if (window_ == nullptr) return;
  const HWND list = list_.handle();
  const PixelSize client = clientSize(window_);
  // The rebar keeps its own height and spans the client width.
  if (bars_.rebar() != nullptr) MoveWindow(bars_.rebar(), 0, 0, client.width, windowHeight(bars_.rebar()), TRUE);
  const ExplorerPanes panes = explorerPanes({.client = client,
                                             .rebarHeight = windowHeight(bars_.rebar()),
                                             .statusHeight = windowHeight(bars_.status()),
                                             .treeRight = treeRight_,
                                             .treeShown = treeShown_});
  if (treeShown_) place(tree_.handle(), panes.tree);
  place(list, panes.list);
  splitter_ = {panes.splitter.left, panes.splitter.top, panes.splitter.right, panes.splitter.bottom};
  // Keeps the edge explorerPanes settled on, so the next arrange starts from it.
  if (treeShown_) treeRight_ = panes.tree.right;
  listViewFitColumnBesideScrollBar(list, 0, 5);
  bars_.fitPathBox();
}

void ExplorerLayout::showTree(bool shown) {
  treeShown_ = shown;
  CheckMenuItem(GetMenu(window_), CMD_FOLDERS_TREE, shown ? MF_CHECKED : MF_UNCHECKED);
  ShowWindow(tree_.handle(), shown ? SW_SHOW : SW_HIDE);
  bars_.setStatusIcons(shown);
  arrange();
}

bool ExplorerLayout::setCursor(WPARAM wParam, LPARAM lParam) const {
  if (reinterpret_cast<HWND>(wParam) != window_ || LOWORD(lParam) != HTCLIENT) return false;
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(window_, &cursor);
  if (!dragging_ && !PtInRect(&splitter_, cursor)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
  // A dialog procedure answers through DWLP_MSGRESULT: TRUE tells the system the cursor is already
  // set.
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
  return true;
}

void ExplorerLayout::buttonDown(LPARAM lParam) {
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A press starts a drag only on the splitter, and only while the tree is shown.
  if (treeShown_ && PtInRect(&splitter_, at)) {
    dragging_ = true;
    SetCapture(window_);
  }
}

void ExplorerLayout::mouseMoved(WPARAM wParam, LPARAM lParam) {
  // Moves count only while dragging with the left button down; positions splitterAccepts refuses
  // leave the edge where it was.
  if (!dragging_ || (wParam & MK_LBUTTON) == 0) return;
  const int x = GET_X_LPARAM(lParam);
  if (!splitterAccepts(x, clientSize(window_).width)) return;
  treeRight_ = x;
  arrange();
}

void ExplorerLayout::buttonUp() {
  if (!dragging_) return;
  dragging_ = false;
  ReleaseCapture();
  arrange();
}

}  // namespace orvicel::win32
