#include "app/controls/win32/window_class.h"

namespace orvicel::win32 {

bool hasWindowClass(HWND window, const wchar_t* className) {
  wchar_t name[64]{};
  return window != nullptr && GetClassNameW(window, name, 64) > 0 && lstrcmpiW(name, className) == 0;
}

}  // namespace orvicel::win32
