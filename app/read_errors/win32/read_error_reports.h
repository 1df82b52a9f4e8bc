// The latest read-error report of each window, handed from the reading
// thread to the window's dialog: the posted message says "look", the report
// waits here. Private to the read-error files.
#pragma once

#include "app/read_errors/read_error_routing.h"

namespace orvicel::win32 {

void storeReadErrorReport(ReadErrorWindow window, const ReadErrorReport& report);
ReadErrorReport latestReadErrorReport(ReadErrorWindow window);

}  // namespace orvicel::win32
