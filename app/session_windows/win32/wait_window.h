// FREEDLG, the wait window in front of work the user cannot interrupt: a
// status line over the "VISTAWAIT" animation, looping. A session save or
// load drives it with its own steps; the outer loop puts it in front of
// stopping the explorer's workers and freeing the results.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace orvicel::win32 {

// The look every use of the window shares: the program's icon, the UI font,
// `title` as caption, the animation playing, centred.
void prepareWaitWindow(HWND dialog, std::u16string_view title);

// Runs `work` on a worker thread while the window, modal over `owner`
// (may be null), says `status` (empty: "Freeing allocated resources, please
// wait..."); returns once the work has ended. Closing
// the window does not interrupt the work. Without a window (or a thread)
// the work runs on the calling thread.
void runBehindWaitWindow(HINSTANCE instance, HWND owner, std::u16string_view status, const std::function<void()>& work);

}  // namespace orvicel::win32
