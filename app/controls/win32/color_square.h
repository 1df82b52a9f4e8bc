// ColorSquare: a clickable colour swatch. It shows its brush in a black
// frame (a second, highlight-coloured frame while the cursor is on it) and
// a click sends WM_COMMAND with its command id to the parent.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr wchar_t colorSquareClassName[] = L"ColorSquare";

// `cursor` names the program's cursor resource shown over swatches.
bool registerColorSquareClass(HINSTANCE instance, LPCWSTR cursor);

HWND createColorSquare(HWND parent, int x, int y, int width, int height, int commandId, HBRUSH brush);

// Shows another brush (the swatch does not own it) and redraws.
void setColorSquareBrush(HWND swatch, HBRUSH brush);

}  // namespace orvicel::win32
