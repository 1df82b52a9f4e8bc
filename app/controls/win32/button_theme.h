// The visual style of push buttons, reached through UxTheme.dll resolved at
// run time: without that library or without a style for buttons, themed
// buttons are drawn the classic way.
#pragma once

#include <windows.h>
#include <uxtheme.h>

namespace orvicel::win32 {

struct ButtonTheme {
  using BackgroundRoutine = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
  using OpenRoutine = HTHEME(WINAPI*)(HWND, LPCWSTR);
  using CloseRoutine = HRESULT(WINAPI*)(HTHEME);
  using TextRoutine = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);

  BackgroundRoutine drawBackground = nullptr;
  OpenRoutine open = nullptr;
  CloseRoutine close = nullptr;
  TextRoutine drawText = nullptr;
  HTHEME theme = nullptr;  // the style of the class "Button"; null: classic drawing
  HICON arrow = nullptr;   // the drop-down arrow, buttonArrowSize square

  bool themed() const { return theme != nullptr; }
};

// Resolves the four routines from the loaded UxTheme module (null: none),
// opens the "Button" style and loads the arrow icon of the program.
void loadThemeApi(HMODULE uxTheme);

// Closes the style and frees the arrow (at shutdown).
void closeThemeApi();

// The visual style changed: reopen the "Button" style if one was open.
void reopenButtonTheme();

const ButtonTheme& buttonTheme();

}  // namespace orvicel::win32
