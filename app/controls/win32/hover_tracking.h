// Tells the program's own controls when the cursor comes onto them and when
// it leaves them (msgHoverEnter, msgHoverLeave), for their hot look, and
// publishes the window under the cursor for the explorer.
//
// A thread looks at the window under the cursor every hoverPollInterval.
// Only windows of this process whose class was registered as a listener are
// ever told anything; every other window, of ours or of another program, is
// only noticed so that leaving a listener for it is reported. Messages are
// queued (SendNotifyMessageW), so the tracker never waits for a busy window
// and stopping it never deadlocks with the window's thread.
#pragma once

#include <windows.h>

#include <chrono>

namespace orvicel::win32 {

inline constexpr std::chrono::milliseconds hoverPollInterval{20};

// Windows of this class hear about the cursor from now on.
void addHoverListenerClass(ATOM windowClass);

bool isHoverListener(HWND window);

// Starts the tracker (once; a second call does nothing).
void startHoverTracking();

// Switches tracking off and waits for the thread to end (at most one poll).
void stopHoverTracking();

// The window under the cursor at the last look; null before the first.
HWND windowUnderCursor();

}  // namespace orvicel::win32
