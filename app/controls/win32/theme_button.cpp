/*
 * Registers ThemeBtn as a superclass of the system Button. It copies Button's class data, keeps
 * Button's procedure in buttonProcedure, and appends one pointer of window bytes at stateOffset
 * for a ThemeButtonState. themeButtonProc makes that state at WM_CREATE, forces BS_OWNERDRAW,
 * keeps the default-button flag in step through WM_GETDLGCODE and BM_SETSTYLE, and passes
 * everything else on to Button. The setters do nothing until registerThemeButtonClass has run,
 * because themeButtonState answers null while buttonProcedure is unset.
 */
#include "app/controls/win32/theme_button.h"

#include <new>

#include "app/controls/win32/hover_tracking.h"
#include "app/controls/win32/private_messages.h"
#include "app/controls/win32/theme_button_state.h"
#include "app/controls/win32/window_class.h"

namespace orvicel::win32 {

namespace {

WNDPROC buttonProcedure = nullptr;
// Our state pointer lives in the window bytes after the Button's own.
int stateOffset = 0;

// Owner-drawn, keeping what the template asked for: shown or hidden,
// enabled or not, and the group and tab stop.
LONG_PTR ownerDrawnStyle(LONG_PTR createdStyle) {
  // WS_TABSTOP is always added. For example, WS_CHILD|WS_VISIBLE|BS_DEFPUSHBUTTON becomes
  // WS_CHILD|WS_TABSTOP|BS_OWNERDRAW|WS_VISIBLE, and onCreate reads the default flag from the
  // created style before this change.
  constexpr LONG_PTR kept = WS_VISIBLE | WS_DISABLED | WS_GROUP;
  return WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (createdStyle & kept);
}

// BS_TYPEMASK isolates the button type, so BS_DEFPUSHBUTTON still counts when it is combined with
// other style bits.
bool isDefaultPushStyle(LONG_PTR style) { return (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

LRESULT onCreate(HWND button, WPARAM wParam, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
  auto* state = new (std::nothrow) ThemeButtonState{};
  if (state != nullptr) state->isDefault = isDefaultPushStyle(create->style);
  // The state and the owner-drawn style are in place before Button sees WM_CREATE. A failed
  // allocation stores null, and themeButtonState then hands back null.
  SetWindowLongPtrW(button, stateOffset, reinterpret_cast<LONG_PTR>(state));
  SetWindowLongPtrW(button, GWL_STYLE, ownerDrawnStyle(create->style));
  return CallWindowProcW(buttonProcedure, button, WM_CREATE, wParam, lParam);
}

// The dialog manager moves the default between push buttons with
// BM_SETSTYLE; a ThemeBtn notes it and stays owner-drawn.
LRESULT onSetStyle(HWND button, WPARAM style, LPARAM redraw) {
  if (auto* state = themeButtonState(button)) state->isDefault = isDefaultPushStyle(static_cast<LONG_PTR>(style));
  // The type bits are replaced by BS_OWNERDRAW; otherwise Button would store a plain push-button
  // type, and the control would no longer be owner-drawn.
  const WPARAM ownerDrawn = (style & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
  const LRESULT result = CallWindowProcW(buttonProcedure, button, BM_SETSTYLE, ownerDrawn, redraw);
  // FALSE asks for a repaint without an erase, so the default look follows the new style.
  InvalidateRect(button, nullptr, FALSE);
  return result;
}

LRESULT onDialogCode(HWND button) {
  const ThemeButtonState* state = themeButtonState(button);
  // Answering as a default or non-default push button lets the dialog manager move the default
  // onto this owner-drawn button and away from it.
  return DLGC_BUTTON | (state != nullptr && state->isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CALLBACK themeButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return onCreate(button, wParam, lParam);
    case WM_DESTROY:
      // Deleting a null state needs no check. The break lets Button handle WM_DESTROY as well.
      delete themeButtonState(button);
      SetWindowLongPtrW(button, stateOffset, 0);
      break;
    case WM_GETDLGCODE:
      return onDialogCode(button);
    case BM_SETSTYLE:
      return onSetStyle(button, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      // A quick second click is a click of its own.
      CallWindowProcW(buttonProcedure, button, WM_LBUTTONDOWN, wParam, lParam);
      return 0;
    case msgHoverEnter:
    case msgHoverLeave:
      // Invalidating is enough, because the paint code reads the hot look from the cursor position
      // when it draws.
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return CallWindowProcW(buttonProcedure, button, message, wParam, lParam);
}

}  // namespace

bool isThemeButton(HWND window) { return hasWindowClass(window, themeButtonClassName); }

ThemeButtonState* themeButtonState(HWND button) {
  // A null buttonProcedure means the class was never registered, so no window can carry our state.
  if (buttonProcedure == nullptr || !isThemeButton(button)) return nullptr;
  return reinterpret_cast<ThemeButtonState*>(GetWindowLongPtrW(button, stateOffset));
}

bool registerThemeButtonClass(HINSTANCE instance) {
  WNDCLASSEXW buttonClass{};
  buttonClass.cbSize = sizeof buttonClass;
  if (!GetClassInfoExW(nullptr, L"Button", &buttonClass)) return false;
  buttonProcedure = buttonClass.lpfnWndProc;
  stateOffset = buttonClass.cbWndExtra;
  buttonClass.cbWndExtra += sizeof(ThemeButtonState*);
  buttonClass.lpfnWndProc = themeButtonProc;
  buttonClass.hInstance = instance;
  buttonClass.lpszClassName = themeButtonClassName;
  const ATOM atom = RegisterClassExW(&buttonClass);
  if (atom == 0) return false;
  // Only a class that registered joins the hover tracker's listeners.
  addHoverListenerClass(atom);
  return true;
}

void themeButtonSetIcon(HWND button, HICON icon, int width, int height) {
  if (auto* state = themeButtonState(button)) {
    // The width and height are shared with the disabled picture, so the later of the two setters
    // decides the size for both. There is no redraw here; the picture appears at the next paint.
    state->icon = icon;
    state->iconWidth = width;
    state->iconHeight = height;
  }
}

void themeButtonSetIconEx(HWND button, HICON disabledIcon, int width, int height) {
  if (auto* state = themeButtonState(button)) {
    state->disabledIcon = disabledIcon;
    state->iconWidth = width;
    state->iconHeight = height;
  }
}

// The arrow is drawn only when the state exists, using the theme's arrow picture at
// buttonArrowSize.
void themeButtonSetFlag(HWND button, bool arrow) {
  if (auto* state = themeButtonState(button)) {
    state->arrow = arrow;
    InvalidateRect(button, nullptr, FALSE);
  }
}

}  // namespace orvicel::win32
