// Whether a window is of one of the program's own classes, before its
// window bytes are read as that class's state.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

bool hasWindowClass(HWND window, const wchar_t* className);

// Registers one of the program's own controls: a child window on the dialog
// face, redrawn when its height changes, with room for a pointer to its state,
// that the hover tracker tells when the mouse enters or leaves it.
bool registerHoverControlClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, HCURSOR cursor);

}  // namespace orvicel::win32
