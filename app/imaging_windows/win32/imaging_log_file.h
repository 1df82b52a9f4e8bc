// Saving the imaging log as a text file the user chooses, then opening it.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "scan/imaging/imaging_log.h"

namespace orvicel::win32 {

// Asks where (proposing the date and the volume's name), writes the lines
// and opens the file with the shell; false when the user cancelled or the
// file could not be written (the user is told).
bool saveImagingLog(HWND owner, const std::vector<ImagingLogEntry>& entries, std::u16string_view volumeName);

}  // namespace orvicel::win32
