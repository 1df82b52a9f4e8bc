// Checks on calendar dates and times read from disk structures and session
// files.
#pragma once

#include "platform/clock.h"

namespace orvicel {

// Whether the fields form a real date and time from 1601 on (the range of
// Windows file times). The same answer on every system: Windows checks the
// day against the month, Wine's SystemTimeToFileTime does not.
inline bool isValidSystemTime(const platform::DateTime& time) { return platform::ticksFromDateTime(time).has_value(); }

}  // namespace orvicel
