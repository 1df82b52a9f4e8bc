/*
 * Keeps each icon's IconState behind window slot 0. WM_CREATE allocates it, WM_DESTROY frees it,
 * and while it is missing every message goes to DefWindowProcW. A click counts only as a press
 * followed by a release. Hover arrives as msgHoverEnter and msgHoverLeave, which redraw the icon.
 * Clicks and hover changes are both reported to the root window by WM_COMMAND with the control's
 * id.
 */
#include "app/start_window/win32/status_icon.h"

#include <new>

#include "app/controls/win32/private_messages.h"
#include "app/controls/win32/window_class.h"

namespace orvicel::win32 {

namespace {

constexpr int statusPictureSize = 16;

struct IconState {
  HICON normal = nullptr;
  HICON hot = nullptr;
  bool hovered = false;
  bool pressed = false;
};

IconState* stateOf(HWND icon) { return reinterpret_cast<IconState*>(GetWindowLongPtrW(icon, 0)); }

void notifyOwner(HWND icon, WORD code) {
  SendMessageW(GetAncestor(icon, GA_ROOT), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(icon), code),
               reinterpret_cast<LPARAM>(icon));
}

void paintStatusIcon(HWND icon, const IconState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(icon, &paint);
  RECT client{};
  GetClientRect(icon, &client);
  // The status bar behind shows through: its face colour is the icon's.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // The hot picture is used only while the cursor is on the icon and a hot picture has been set.
  const HICON picture = state.hovered && state.hot != nullptr ? state.hot : state.normal;
  if (picture != nullptr) {
    // Centres the picture: a client area 24 wide gives x = (24 - 16) / 2 = 4.
    const int x = (client.right - statusPictureSize) / 2;
    const int y = (client.bottom - statusPictureSize) / 2;
    const UINT look = IsWindowEnabled(icon) ? DSS_NORMAL : DSS_DISABLED;
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(picture), 0, x, y, statusPictureSize, statusPictureSize,
               DST_ICON | look);
  }
  EndPaint(icon, &paint);
}

void setHovered(HWND icon, IconState& state, bool hovered) {
  if (state.hovered == hovered) return;
  state.hovered = hovered;
  // Leaving clears the press, so a button released after the cursor has moved off is no click.
  if (!hovered) state.pressed = false;
  InvalidateRect(icon, nullptr, TRUE);
  notifyOwner(icon, hovered ? statusIconHoverEntered : statusIconHoverLeft);
}

LRESULT CALLBACK statusIconProc(HWND icon, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // With nothrow a failed allocation stores null, and the icon then behaves as a plain default
    // window.
    SetWindowLongPtrW(icon, 0, reinterpret_cast<LONG_PTR>(new (std::nothrow) IconState{}));
    return 0;
  }
  IconState* state = stateOf(icon);
  if (state == nullptr) return DefWindowProcW(icon, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      paintStatusIcon(icon, *state);
      return 0;
    case WM_ENABLE:
      InvalidateRect(icon, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      state->pressed = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // Only a release that follows a press on the icon sends statusIconClicked.
      if (state->pressed) {
        state->pressed = false;
        notifyOwner(icon, statusIconClicked);
      }
      return 0;
    case msgHoverEnter:
      setHovered(icon, *state, true);
      return 0;
    case msgHoverLeave:
      setHovered(icon, *state, false);
      return 0;
    case WM_DESTROY:
      // The slot is cleared before the delete so that any later message finds null and not freed
      // memory.
      SetWindowLongPtrW(icon, 0, 0);
      delete state;
      return 0;
    default:
      return DefWindowProcW(icon, message, wParam, lParam);
  }
}

}  // namespace

bool registerStatusIconClass(HINSTANCE instance) {
  return registerHoverControlClass(instance, statusIconClassName, statusIconProc, LoadCursorW(nullptr, IDC_HAND));
}

void setStatusIconPictures(HWND icon, HICON normal, HICON hot) {
  // The class check keeps another window's slot 0 from being read as an IconState.
  if (!hasWindowClass(icon, statusIconClassName)) return;
  if (IconState* state = stateOf(icon)) {
    state->normal = normal;
    state->hot = hot;
    InvalidateRect(icon, nullptr, TRUE);
  }
}

}  // namespace orvicel::win32
