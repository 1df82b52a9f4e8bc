// Dialog 102, shown over the file list while a folder takes longer than a
// moment to list: Escape or its close box asks the listing under way to
// stop. The window stays (hidden by its owner once the listing has ended)
// until its owner destroys it.
#pragma once

#include <windows.h>

#include <functional>

namespace orvicel::win32 {

// `cancel` is called on the window's thread each time the user asks.
HWND createPleaseWaitDialog(HINSTANCE instance, HWND owner, std::function<void()> cancel);

}  // namespace orvicel::win32
