// ThemeBtn: the program's push button. It is a superclass of "Button" that
// is always owner-drawn; the dialog that holds it passes every message to
// drawThemeButton, which paints it with the visual style (or the classic
// look), an optional icon left of the label and an optional drop-down arrow.
//
// The template's disabled, hidden and default-button states survive: the
// button keeps WS_DISABLED and WS_VISIBLE as created, and answers the dialog
// manager as a push button, remembering which one is the default.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr wchar_t themeButtonClassName[] = L"ThemeBtn";

// Registers "ThemeBtn" with the class data of "Button"; false when the
// system refuses.
bool registerThemeButtonClass(HINSTANCE instance);

// The picture drawn left of the label while the button is enabled.
void themeButtonSetIcon(HWND button, HICON icon, int width, int height);
// The picture drawn instead while it is disabled (none: no picture).
void themeButtonSetIconEx(HWND button, HICON disabledIcon, int width, int height);
// A drop-down arrow right of the label; redraws.
void themeButtonSetFlag(HWND button, bool arrow);

// Every dialog procedure passes each of its messages here: it paints the
// dialog's ThemeBtn children (WM_DRAWITEM), the dialog's background
// (WM_ERASEBKGND, answered 1) and follows visual style changes. Other
// results are 0 and mean "not handled".
INT_PTR drawThemeButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
