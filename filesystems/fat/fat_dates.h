// DOS dates (year since 1980 in bits 9-15, month in bits 5-8, day in bits
// 0-4) compared for the explorer's sort and the search's date criteria.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace orvicel {

// 1, 0 or -1 as a is later than, equal to or earlier than b, by year,
// month and day.
int compareFatDates(std::uint16_t a, std::uint16_t b);

// The same for a DOS date against a calendar date's year, month and day.
int compareFatDateToSystemTime(std::uint16_t dosDate, const platform::DateTime& date);

}  // namespace orvicel
