// Dialog 106, "Saving data...": the current file's name and bar, the whole
// recovery's bar, the time elapsed, Skip file and Abort, and the question
// asked when the output cannot be written. The worker closes it by its
// last message; the dialog then joins it.
#pragma once

#include <windows.h>

#include "app/recovery_windows/win32/recovery_worker.h"

namespace orvicel::win32 {

// What DialogBoxParam returns: IDOK, or -1 when the dialog could not be
// made.
INT_PTR showSavingDialog(HWND owner, RecoveryWorker& worker);

INT_PTR CALLBACK savingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
