// Whether a window is of one of the program's own classes, before its
// window bytes are read as that class's state.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

bool hasWindowClass(HWND window, const wchar_t* className);

}  // namespace orvicel::win32
