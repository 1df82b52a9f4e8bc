// The session's progress window (FREEDLG): a status line and a looping
// animation in front of a save or a load, which runs on its worker while
// the window is modal. The window shows the worker's steps, posted to it,
// and closes itself when the worker has ended; it never waits for the
// worker while the worker may wait for it.
#pragma once

#include <windows.h>

#include "app/session_windows/session_loading.h"
#include "app/session_windows/session_saving.h"

namespace orvicel::win32 {

// Refused saves show their message box (over `owner`) and return none;
// otherwise the save runs behind the window, which is modal until it ends.
// What the explorer does with the end (title, the pause item) is its own:
// `end` receives it.
SessionSaveRefusal saveSessionWithProgress(HINSTANCE instance, HWND owner, SessionSaver& saver,
                                           SessionSaveRequest request, Exploration& exploration,
                                           const AllocationMap* map, StorageQueries& queries,
                                           SessionSaveEvents& explorerSide, SessionSaveEnd& end);

// Loads `path` into the exploration behind the window; a failed load shows
// its message over `owner`. Returns what the load ended with.
SessionRestore loadSessionWithProgress(HINSTANCE instance, HWND owner, std::u16string path, MountedVolume& volume,
                                       Exploration& exploration);

INT_PTR CALLBACK sessionProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
