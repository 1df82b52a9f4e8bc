// Private messages the program's own controls understand.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// The hover tracker tells one of the program's controls that the cursor has
// come onto it or gone away from it; wParam and lParam are 0.
inline constexpr UINT msgHoverEnter = 0x511;
inline constexpr UINT msgHoverLeave = 0x512;

}  // namespace orvicel::win32
