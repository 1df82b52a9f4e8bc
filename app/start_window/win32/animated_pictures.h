// The start window's moving pictures, painted into plain static controls of
// its template: the spinner beside "Searching..." and the two pulsing
// warning icons. Each control owns its timer, which dies with it.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// The control becomes the spinner; it turns while shown.
void makeSearchSpinner(HWND control);
// Shows and starts it, or stops and hides it.
void runSearchSpinner(HWND control, bool running);

// The control shows the icon at its own size, pulsing. When the icon's
// pixels cannot be read the icon is shown still: the warning matters more
// than its motion.
void makePulsingIcon(HWND control, HICON icon);

}  // namespace orvicel::win32
