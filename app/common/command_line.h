// The program named by a command line that the system stores for a file
// type (an "open" command or a "DefaultIcon" value), to show its icon and
// name.
#pragma once

#include <cstddef>
#include <span>

namespace orvicel {

// Edits the terminated text in place into the program's path and returns its
// length:
//   rundll32.exe C:\Windows\shimgvw.dll,ImageView %1  -> C:\Windows\shimgvw.dll
//   "C:\Program Files\App\app.exe" "%1"              -> C:\Program Files\App\app.exe
//   python.exe C:\tools\script.py                    -> C:\tools\script.py
//   C:\Windows\app.exe,2                              -> C:\Windows\app.exe
// The first quoted part is taken when there is one; a leading command
// before the first path is dropped; a resource index after the last "," is
// cut. A buffer without terminator is left alone, and 0 returned.
std::size_t programFromCommandLine(std::span<char16_t> commandLine);

}  // namespace orvicel
