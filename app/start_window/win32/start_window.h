// Dialog 103, the start window: the tabbed and grouped list of the drives,
// disks and images found, and the commands that pick one of them. The drive
// tables are filled on a worker thread, which posts to the window when they
// are ready and never shows anything itself; image files load the same way.
#pragma once

#include <windows.h>

#include "app/start_window/drive_tables.h"
#include "disk/source_services.h"
#include "app/start_window/win32/start_window_tools.h"
#include "app/startup/outer_loop.h"

namespace orvicel::win32 {

inline constexpr UINT msgDrivesReady = 0x701;
inline constexpr UINT msgImageLoaded = 0x705;  // wParam: the ImageLoadOutcome

struct StartWindowContext {
  DriveTables& tables;  // outlive the window: images stay loaded between openings
  OuterLoopState& loop;
  StartWindowTools tools;
  SourceServices sources;  // what loaded images are opened with
};

// Runs the window modally: IDOK when a source was chosen (loop.selected
// names it), 0 when the user left the program.
INT_PTR runStartWindow(HINSTANCE instance, StartWindowContext& context);

// The start window while it is open (null otherwise), for tests and for the
// threads that post to it.
HWND startWindow();

INT_PTR CALLBACK startWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
