// The start window's five buttons as the user meets them: a 24 x 24 picture
// beside each label (greyed while the button waits for the drive list) and
// a tooltip that says what it does, in the current language.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// Pictures once at set-up; tooltips at set-up and after a language change.
void setStartButtonPictures(HWND window);
void setStartButtonTips(HWND window, HWND tooltip);

}  // namespace orvicel::win32
