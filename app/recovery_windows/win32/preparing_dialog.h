// Dialog 104, "Preparing to recovery": starts the recovery's worker and
// shows the statistics it counts; Abort ends the recovery before anything
// is saved. It closes with IDOK once the statistics were shown (the saving
// dialog comes next unless the recovery was aborted).
#pragma once

#include <windows.h>

#include "app/recovery_windows/win32/recovery_worker.h"

namespace orvicel::win32 {

// What DialogBoxParam returns: IDOK, or -1 when the dialog could not be
// made (the worker was not started then).
INT_PTR showPreparingDialog(HWND owner, RecoveryWorker& worker);

INT_PTR CALLBACK preparingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
