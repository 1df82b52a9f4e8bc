// Small window helpers shared by the dialogs.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::win32 {

// The first direct child (in z-order) whose class name contains the text,
// e.g. the list view inside a common dialog; null when there is none.
HWND findChildByClass(HWND parent, std::u16string_view classPart);

// Sets the theme's message-box font, scaled by factor, on a window. The
// caller owns the returned font and deletes it once the window is gone;
// null when no font could be made.
HFONT setScaledMessageFont(HWND window, double factor);

void enableDialogItem(HWND dialog, int id, bool enable);

}  // namespace orvicel::win32
