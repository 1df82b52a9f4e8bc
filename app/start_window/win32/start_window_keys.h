// The start window's keys that work wherever the focus is in it: F1 opens
// the online help (as a click on the help icon does) and F5 lists the
// drives again (the Refresh command). A
// dialog hands keys to its focused control, so a message-filter hook of the
// window's thread looks at them as the dialog's loop takes them. The hook
// is installed as the window is set up and removed as it is destroyed.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// Returns false when the hook could not be installed (the keys then do
// nothing more than their controls make of them).
bool installStartWindowKeys(HWND window);
void removeStartWindowKeys();

}  // namespace orvicel::win32
