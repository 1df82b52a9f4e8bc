// The display filter's own tooltip window: balloons that always show, wrap
// at 300 pixels and stay up to half a minute, long enough to read a type
// group's list of extensions.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// Null when the window could not be made (the dialog then has no tips).
// The dialog destroys it.
HWND createBalloonTooltip(HWND dialog);

}  // namespace orvicel::win32
