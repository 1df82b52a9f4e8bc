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

// Starts the save behind the window, which stays modal until the save has
// ended; `end` then says how (the explorer's side heard it too, on the
// worker), and a save that wrote no file says so over `owner`. A refused save (another one runs, or the file would land on the
// drive being recovered) shows its message box over `owner`, opens no
// window and returns the refusal. When the window cannot be made, no save
// runs and `end` says cannotCreate.
SessionSaveRefusal saveSessionWithProgress(HINSTANCE instance, HWND owner, SessionSaver& saver,
                                           SessionSaveRequest request, Exploration& exploration,
                                           const AllocationMap* map, StorageQueries& queries,
                                           SessionSaveEvents& explorerSide, SessionSaveEnd& end);

// Loads `path` into the exploration behind the window; a failed load shows
// its message over `owner`. Returns what the load ended with: with
// restored, the exploration holds the session and the trailer says where
// its scan goes on; with damagedList its lists are unusable and the
// explorer closes.
SessionRestore loadSessionWithProgress(HINSTANCE instance, HWND owner, std::u16string path, MountedVolume& volume,
                                       Exploration& exploration);

INT_PTR CALLBACK sessionProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
