// The program's whole life on the main thread: start-up in a fixed order,
// the outer loop between the start window and the explorer, and shutdown,
// which writes the configuration and releases what start-up made.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// Returns the process's exit code: 0.
int runProgram(HINSTANCE instance);

}  // namespace orvicel::win32
