// StatusIcon: a 16 x 16 picture in the start window's status bar that works
// as a button. The hand cursor shows over it and its hot picture while the
// cursor is on it; a left or right click sends WM_COMMAND with its id (code
// statusIconClicked) to the window it belongs to, the dialog rather than the
// status bar that holds it, which also hears when the cursor comes and goes.
// A disabled icon is drawn greyed and takes no clicks.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr wchar_t statusIconClassName[] = L"StatusIcon";

// Notification codes of the WM_COMMAND an icon sends.
inline constexpr WORD statusIconClicked = 0;
inline constexpr WORD statusIconHoverEntered = 1;
inline constexpr WORD statusIconHoverLeft = 2;

// Registers the class; done once, at start-up with the program's other
// window classes. False when it could not be registered.
bool registerStatusIconClass(HINSTANCE instance);

// The pictures to show from now on; the icon does not own them. A missing
// hot picture leaves the normal one up under the cursor.
void setStatusIconPictures(HWND icon, HICON normal, HICON hot);

}  // namespace orvicel::win32
