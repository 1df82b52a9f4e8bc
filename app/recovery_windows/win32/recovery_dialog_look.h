// What the recovery's three dialogs share: how they are shown with the
// object they work on, and their looks.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::win32 {

// Shows the dialog `templateId` modally; `job` is its WM_INITDIALOG
// parameter. What DialogBoxParam returns.
INT_PTR showRecoveryDialog(HWND owner, int templateId, DLGPROC procedure, void* job);

// A ThemeBtn's icon and its disabled twin, 16 x 16.
void setThemeButtonIcons(HWND dialog, int buttonId, LPCWSTR icon, LPCWSTR disabledIcon);

// The program's icon, the texts of the language file's `section`, the UI
// font, and the dialog centred on its owner.
void finishRecoveryDialog(HWND dialog, std::u16string_view section);

}  // namespace orvicel::win32
