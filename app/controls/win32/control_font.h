// The font one of the program's controls draws with.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// `preferred` (one of the shared UI fonts) when it exists, else the font the
// window was given by its dialog, else the stock GUI font: without visual
// styles there are no UI fonts and windows keep their template's font.
HFONT fontForControl(HWND control, HFONT preferred);

}  // namespace orvicel::win32
