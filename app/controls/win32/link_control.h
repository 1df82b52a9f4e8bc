// LinkControl: a line of text that looks and acts like a hyperlink. A click
// (press and release on it) sends WM_COMMAND with the control's id to the
// parent; the text turns red while pressed and blue while the cursor is on
// it.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr wchar_t linkControlClassName[] = L"LinkControl";

bool registerLinkControlClass(HINSTANCE instance);

// Draws the link on a solid background of this colour from now on.
void linkControlSetBackground(HWND link, COLORREF colour);

}  // namespace orvicel::win32
