// What the recovery's three dialogs share: how they are shown with the
// object they work on, and their looks.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::win32 {

// Shows the dialog `templateId` modally; `job` is its WM_INITDIALOG
// parameter. What DialogBoxParam returns.
INT_PTR showRecoveryDialog(HWND owner, int templateId, DLGPROC procedure, void* job);

// The job a dialog keeps from WM_INITDIALOG on (null before it, or when the
// dialog keeps none).
template <class Job>
Job* keepJob(HWND dialog, LPARAM job) {
  SetWindowLongPtrW(dialog, DWLP_USER, job);
  return reinterpret_cast<Job*>(job);
}
template <class Job>
Job* jobOf(HWND dialog) {
  return reinterpret_cast<Job*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// A ThemeBtn's icon and its disabled twin, 16 x 16.
void setThemeButtonIcons(HWND dialog, int buttonId, LPCWSTR icon, LPCWSTR disabledIcon);

// The program's icon, the texts of the language file's `section`, the UI
// font, and the dialog centred on its owner.
void finishRecoveryDialog(HWND dialog, std::u16string_view section);

}  // namespace orvicel::win32
