// LANGDLG: the list of the language files beside the program, with their
// flags; OK switches the program to the chosen language.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr wchar_t languageDialogName[] = L"LANGDLG";

// What the dialog is opened with: the window whose texts follow a language
// chosen here (loadLanguage; null: none but the program's own).
struct LanguageDialogSetup {
  HWND windowToRelocalize;
};

// Runs the dialog; window is the one to relocalise once a language is
// chosen. Always 0.
INT_PTR showLanguageDialog(HWND owner, HWND window);

// The dialog's procedure; its creation parameter points to a
// LanguageDialogSetup that outlives the dialog.
INT_PTR CALLBACK languageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
