/*
 * Two helpers for the program's own window classes. hasWindowClass compares a window's class name
 * without regard to case. registerHoverControlClass registers a control class and adds its atom to
 * the hover tracker's listener classes.
 */
#include "app/controls/win32/window_class.h"

#include "app/controls/win32/hover_tracking.h"

namespace orvicel::win32 {

bool hasWindowClass(HWND window, const wchar_t* className) {
  wchar_t name[64]{};
  return window != nullptr && GetClassNameW(window, name, 64) > 0 && lstrcmpiW(name, className) == 0;
}

bool registerHoverControlClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, HCURSOR cursor) {
  WNDCLASSEXW controlClass{};
  controlClass.cbSize = sizeof controlClass;
  controlClass.style = CS_VREDRAW;
  controlClass.lpfnWndProc = procedure;
  // One pointer of window bytes at offset 0; LinkControl keeps its state there.
  controlClass.cbWndExtra = sizeof(void*);
  controlClass.hInstance = instance;
  controlClass.hCursor = cursor;
  // The class brush is given in system-colour form, colour index plus 1.
  controlClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  controlClass.lpszClassName = className;
  const ATOM atom = RegisterClassExW(&controlClass);
  if (atom == 0) return false;
  addHoverListenerClass(atom);
  return true;
}

}  // namespace orvicel::win32
