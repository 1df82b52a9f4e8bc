// Saving the imaging log as a text file the user chooses, then opening it.
#pragma once

#include <windows.h>

#include <string_view>

#include "imaging/imaging_log.h"

namespace orvicel::win32 {

// Asks where (proposing the date and the volume's name), writes the lines
// a page at a time (a log of a badly damaged disk may hold millions) and
// opens the file with the shell; false when the user cancelled or the file
// could not be written (the user is told).
bool saveImagingLog(HWND owner, const ImagingLog& log, std::u16string_view volumeName);

}  // namespace orvicel::win32
