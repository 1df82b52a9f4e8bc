/*
 * Turns screen, work area and window rectangles into calls to the sizing helpers of
 * window_sizing.h, and applies their results with SetWindowPos or MoveWindow. placementRect gives
 * the moving helpers rectangles in the coordinates MoveWindow expects for the window.
 */
#include "app/layout/win32/window_placement.h"

namespace orvicel::win32 {
namespace {

PixelSize primaryScreen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void showAt(HWND window, const PixelRect& rect) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.width(), rect.height(), SWP_NOZORDER | SWP_SHOWWINDOW);
}

}  // namespace

RECT placementRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const HWND parent = GetParent(window);
  // MapWindowPoints treats the RECT as its two corner points, so a child window's rectangle goes
  // from screen coordinates to its parent's client coordinates.
  if (parent != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

void sizeMainWindow(HWND window, double widthRatio, double heightRatio) {
  showAt(window, mainWindowRect(primaryScreen(), widthRatio, heightRatio));
}

void sizeDialogWindow(HWND window, const DialogSizing& sizing) {
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  // Only the work area's height is passed on; the width comes from the primary screen.
  showAt(window, dialogWindowRect(primaryScreen(), workArea.bottom - workArea.top, sizing));
}

void centerWindow(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  std::optional<PixelRect> owner;
  const HWND parent = GetParent(window);
  if (parent != nullptr && !IsIconic(parent)) {
    RECT parentRect{};
    GetWindowRect(parent, &parentRect);
    owner = PixelRect{parentRect.left, parentRect.top, parentRect.right, parentRect.bottom};
  }
  const PixelPoint at =
      centredPosition({rect.right - rect.left, rect.bottom - rect.top}, owner, primaryScreen());
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void moveWindowKeep(HWND window, int x, int y, int width, int height) {
  const RECT current = placementRect(window);
  // The kept values come from placementRect, in the parent's client coordinates that MoveWindow
  // takes for a child window.
  MoveWindow(window, x == -1 ? current.left : x, y == -1 ? current.top : y,
             width == -1 ? current.right - current.left : width, height == -1 ? current.bottom - current.top : height,
             TRUE);
}

void fitDialogToControl(HWND dialog, int anchorControlId, int spacerControlId, int margin) {
  const HWND anchor = GetDlgItem(dialog, anchorControlId);
  const HWND spacer = GetDlgItem(dialog, spacerControlId);
  if (anchor == nullptr || spacer == nullptr) return;
  RECT spacerClient{};
  GetClientRect(spacer, &spacerClient);
  // Example: an anchor ending at 200, a spacer 30 high and a margin of 10 give a client bottom of
  // 240; a frame of 40 then makes the dialog 280 high.
  const int clientBottom = placementRect(anchor).bottom + spacerClient.bottom + margin;
  RECT window{};
  RECT client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  // The client rectangle starts at 0, so its bottom is its height, and the difference is the frame
  // and caption.
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, clientBottom + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT spacerAt = placementRect(spacer);
  MoveWindow(spacer, spacerAt.left, spacerAt.top, 0, 0, TRUE);
}

PaneEdges getPaneEdges(HWND first, HWND second) {
  const RECT a = placementRect(first);
  const RECT b = placementRect(second);
  return {a.right, a.top, b.left, b.bottom};
}

PaneVerticalEdges getPaneVerticalEdges(HWND first, HWND second) {
  return {placementRect(first).top, placementRect(second).bottom};
}

}  // namespace orvicel::win32
