// The shared UI fonts: normal, bold and bold-underlined, made once from the
// theme's message-box font (or, failing that, from the font-priming
// dialog's font) and deleted once at exit. Every window uses these handles
// and never deletes them.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

struct UiFonts {
  HFONT normal = nullptr;
  HFONT bold = nullptr;
  HFONT boldUnderlined = nullptr;
};

// GetThemeSysFont of UxTheme, which start-up resolves at run time.
using GetThemeSysFontRoutine = HRESULT(WINAPI*)(HANDLE theme, int fontId, LOGFONTW* font);

// Makes the fonts unless they exist: from the theme's message-box font when
// the routine is given and answers, else from the window's font. Later
// calls change nothing. Returns the fonts (all null when none could be made).
const UiFonts& createUiFonts(HWND window, GetThemeSysFontRoutine getThemeSysFont);

// The fonts; all null before createUiFonts and after deleteUiFonts.
const UiFonts& uiFonts();

// Deletes the UI fonts and the Segoe UI fonts (shutdown).
void deleteUiFonts();

// Gives the normal UI font to every descendant of the window that has
// neither it nor the bold font already; nothing without UI fonts.
void applyUiFontToChildren(HWND window);

// Gives the window a normal-weight "Segoe UI" font of size ÷ 3 points at the
// screen's resolution (32 gives 10 points). One font per size is made and
// kept until deleteUiFonts.
HFONT setSegoeUiFont(HWND window, int size);

}  // namespace orvicel::win32
