/*
 * Connects AnchorTable to real windows: handles become integers, parents are measured by their
 * outer window rectangle and controls by placementRect, and moves go through MoveWindow. Every
 * window shares one table.
 */
#include "app/layout/win32/anchors.h"

#include "app/layout/anchor_layout.h"
#include "app/layout/win32/window_placement.h"

namespace orvicel::win32 {
namespace {

AnchorTable& table() {
  // Records are found by key alone, whatever their parent, so keys must differ across all windows.
  static AnchorTable anchors;
  return anchors;
}

AnchorWindow handleOf(HWND window) { return reinterpret_cast<AnchorWindow>(window); }
HWND windowOf(AnchorWindow handle) { return reinterpret_cast<HWND>(handle); }

PixelSize outerSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // The same outer size is used at registration and at relayout, so dW is the change in outer
  // size.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

bool anchorControl(int key, HWND control, HWND parent, std::uint32_t flags) {
  const RECT at = placementRect(control);
  return table().anchor(key, handleOf(control), handleOf(parent), {at.left, at.top}, outerSize(parent), flags);
}

void relayoutAnchoredControls(HWND parent) {
  table().relayout(
      handleOf(parent), outerSize(parent),
      [](AnchorWindow control) {
        const RECT rect = placementRect(windowOf(control));
        return PixelRect{rect.left, rect.top, rect.right, rect.bottom};
      },
      [](AnchorWindow control, const PixelRect& rect) {
        // TRUE repaints the control at its new place.
        MoveWindow(windowOf(control), rect.left, rect.top, rect.width(), rect.height(), TRUE);
      });
}

}  // namespace orvicel::win32
