// Time: a monotonic clock for intervals, the wall clock as FILETIME ticks
// (100 ns units since 1601-01-01 UTC, the unit of every time stored on
// Windows disks) and calendar dates.
#pragma once

#include <cstdint>
#include <optional>

namespace orvicel::platform {

inline constexpr uint64_t ticksPerSecond = 10'000'000;
inline constexpr uint64_t ticksPerMillisecond = 10'000;

// Laid out like Windows' SYSTEMTIME.
struct DateTime {
  uint16_t year = 1601;
  uint16_t month = 1;        // 1..12
  uint16_t day = 1;          // 1..31
  uint16_t hour = 0;         // 0..23
  uint16_t minute = 0;       // 0..59
  uint16_t second = 0;       // 0..59
  uint16_t millisecond = 0;  // 0..999
  uint16_t dayOfWeek = 1;    // 0 is Sunday; 1601-01-01 was a Monday

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Never goes back; only differences between two readings mean anything.
uint64_t monotonicMilliseconds();
uint64_t utcNowTicks();
DateTime localNow();
void sleepMilliseconds(uint32_t milliseconds);

// Calendar arithmetic in UTC, the same on every system. Ticks below a
// millisecond are dropped.
DateTime dateTimeFromTicks(uint64_t ticks);
// Empty for a date that does not exist, lies before 1601 or lies beyond what
// 64-bit ticks hold; the day of the week is not looked at.
std::optional<uint64_t> ticksFromDateTime(const DateTime& dateTime);

// A wall-clock time of this machine's time zone (with the daylight-saving
// rule in force on that date) as UTC ticks. Empty for a date that does not
// exist or that the system cannot convert.
std::optional<uint64_t> utcTicksFromLocal(const DateTime& local);

}  // namespace orvicel::platform
