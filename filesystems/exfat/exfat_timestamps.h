// exFAT timestamps: a u32 holding, from the top, the year since 1980
// (7 bits), month (4), day (5), hour (5), minute (6) and seconds / 2 (5).
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace orvicel {

// 1, 0 or -1 as `a` is later than, equal to or earlier than `b`, field by
// field from the year down to the two-second count.
int compareExfatTimestamps(std::uint32_t a, std::uint32_t b);

// 1, 0 or -1 as the stamp's date (1980 + year, month, day) is later than,
// equal to or earlier than the calendar date's.
int compareExfatDateToSystemTime(std::uint32_t stamp, const platform::DateTime& date);

}  // namespace orvicel
