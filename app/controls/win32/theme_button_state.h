// What a ThemeBtn keeps beside the Button's own data: its pictures, its
// arrow and whether it is its dialog's default button. Private to the
// ThemeBtn files.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

struct ThemeButtonState {
  HICON icon = nullptr;
  HICON disabledIcon = nullptr;
  bool arrow = false;
  bool isDefault = false;
  int iconWidth = 0;
  int iconHeight = 0;
};

bool isThemeButton(HWND window);

// Null for a window that is not a ThemeBtn or whose state could not be made.
ThemeButtonState* themeButtonState(HWND button);

}  // namespace orvicel::win32
