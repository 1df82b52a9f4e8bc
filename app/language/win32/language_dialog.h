// LANGDLG: the list of the language files beside the program, with their
// flags; OK switches the program to the chosen language.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr wchar_t languageDialogName[] = L"LANGDLG";

// Runs the dialog; window is the one to relocalise once a language is
// chosen (loadLanguage). Always 0.
INT_PTR showLanguageDialog(HWND owner, HWND window);

// The dialog's procedure; its creation parameter is the window to relocalise.
INT_PTR CALLBACK languageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
