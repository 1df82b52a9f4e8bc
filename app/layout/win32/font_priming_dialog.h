// The font-priming dialog: an empty dialog in "MS Shell Dlg" 8 points that
// start-up creates and closes at once, so that the UI fonts can be made
// from a real dialog font when the theme gives none.
#pragma once

#include <windows.h>

#include "app/layout/win32/ui_fonts.h"

namespace orvicel::win32 {

inline constexpr wchar_t fontPrimingDialogName[] = L"FONTPRIMING";

// Makes the UI fonts through the dialog when visual styles are available
// (UxTheme loaded) and they do not exist yet; without visual styles no UI
// fonts are made and every window keeps its template's font.
void primeUiFonts(HINSTANCE instance, bool uxThemeLoaded, GetThemeSysFontRoutine getThemeSysFont);

// The dialog's procedure; its creation parameter is the GetThemeSysFont
// routine (possibly null).
INT_PTR CALLBACK fontPrimingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
