// The messages the disk layer's event sink posts to the read-error and
// device-wait dialogs; private to these files.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

inline constexpr UINT msgShowReadError = 0x520;        // the window's latest report is waiting
inline constexpr UINT msgShowManyErrorsWarning = 0x521;  // wParam: the WarningOwner
inline constexpr UINT msgDeviceWaitShow = 0x522;       // wParam: 1 to show the drive's name
inline constexpr UINT msgDeviceWaitHide = 0x523;

}  // namespace orvicel::win32
