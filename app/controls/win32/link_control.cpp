/*
 * Implements LinkControl. Its procedure keeps a LinkState in window-extra slot 0, made at
 * WM_CREATE and deleted at WM_DESTROY. Mouse press and release, and the hover tracker's enter and
 * leave messages, update the hot and pressed flags and invalidate the control. WM_PAINT reads the
 * window text into the state's buffer and draws it centred, in the bold underlined font and in the
 * colour linkTextColor chooses. A release that follows a press on the control sends WM_COMMAND to
 * the parent.
 */
#include "app/controls/win32/link_control.h"

#include <array>
#include <new>

#include "app/controls/button_look.h"
#include "app/controls/win32/control_font.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/controls/win32/private_messages.h"
#include "app/controls/win32/window_class.h"

namespace orvicel::win32 {

namespace {

// This is the text buffer's size including the terminator; GetWindowTextW cuts a longer text to
// 127 characters.
constexpr std::size_t maxLinkText = 128;

struct LinkState {
  bool hot = false;
  bool pressed = false;
  bool hasBackground = false;
  COLORREF background = 0;
  int commandId = 0;
  HFONT font = nullptr;
  std::array<wchar_t, maxLinkText> text{};
};

// Offset 0 is the pointer-sized window-extra area that registerHoverControlClass reserves.
LinkState* linkStateOf(HWND link) { return reinterpret_cast<LinkState*>(GetWindowLongPtrW(link, 0)); }

void paintLink(HWND link, LinkState& state) {
  GetWindowTextW(link, state.text.data(), static_cast<int>(state.text.size()));
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(link, &paint);
  RECT client{};
  GetClientRect(link, &client);
  // With no background set, the class brush (COLOR_BTNFACE) erases the control, and the text
  // background gets the same colour so the two match.
  const COLORREF background = state.hasBackground ? state.background : GetSysColor(COLOR_BTNFACE);
  if (state.hasBackground) {
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
  SetBkColor(dc, background);
  SetTextColor(dc, linkTextColor(state.pressed, state.hot));
  HGDIOBJ oldFont = SelectObject(dc, state.font);
  DrawTextW(dc, state.text.data(), -1, &client, DT_CENTER);
  SelectObject(dc, oldFont);
  EndPaint(link, &paint);
}

// Each input changes the look: redraw after it.
void update(HWND link, LinkState& state, bool hot, bool pressed) {
  state.hot = hot;
  state.pressed = pressed;
  InvalidateRect(link, nullptr, TRUE);
}

LRESULT CALLBACK linkControlProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // If allocation fails, the slot holds null and every later message goes to DefWindowProcW, so
    // the control draws nothing of its own.
    auto* state = new (std::nothrow) LinkState{};
    if (state != nullptr) {
      state->commandId = GetDlgCtrlID(link);
      state->font = fontForControl(link, uiFonts().boldUnderlined);
    }
    SetWindowLongPtrW(link, 0, reinterpret_cast<LONG_PTR>(state));
    return 0;
  }
  LinkState* state = linkStateOf(link);
  if (state == nullptr) return DefWindowProcW(link, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      paintLink(link, *state);
      return 1;
    case WM_LBUTTONDOWN:
      update(link, *state, state->hot, true);
      return 0;
    case WM_LBUTTONUP:
      // Only a press received on the control makes a click; a release here after a press elsewhere
      // finds pressed false.
      if (state->pressed) {
        // SendMessageW waits until the parent has handled the command, and only then is the
        // pressed look reset.
        SendMessageW(GetParent(link), WM_COMMAND, MAKEWPARAM(state->commandId, 0), reinterpret_cast<LPARAM>(link));
        update(link, *state, state->hot, false);
      }
      return 0;
    case msgHoverEnter:
      update(link, *state, true, state->pressed);
      return 0;
    case msgHoverLeave:
      // Leaving clears pressed too, so pressing, moving off and coming back does not turn a later
      // release into a click.
      update(link, *state, false, false);
      return 0;
    case WM_DESTROY:
      delete state;
      SetWindowLongPtrW(link, 0, 0);
      return 0;
    default:
      return DefWindowProcW(link, message, wParam, lParam);
  }
}

}  // namespace

bool registerLinkControlClass(HINSTANCE instance) {
  return registerHoverControlClass(instance, linkControlClassName, linkControlProc, LoadCursorW(nullptr, IDC_HAND));
}

void linkControlSetBackground(HWND link, COLORREF colour) {
  // The class is checked first, so the bytes of a window of another class are never read as a
  // LinkState.
  if (!hasWindowClass(link, linkControlClassName)) return;
  if (LinkState* state = linkStateOf(link)) {
    state->hasBackground = true;
    state->background = colour;
    InvalidateRect(link, nullptr, TRUE);
  }
}

}  // namespace orvicel::win32
