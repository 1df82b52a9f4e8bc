/*
 * Converts between tick counts since the FILETIME origin (1601-01-01 UTC) and calendar dates, and
 * reads the machine's clocks. The conversion works to whole milliseconds in both directions. Dates
 * that do not exist, or that lie beyond 64-bit ticks, have no tick count. The live-clock tests
 * allow a margin for timer rounding and the time between reads.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvicel::platform {
namespace {

// One tick count and the date it must convert to. The tick count is unsigned 64-bit, so the last
// case, 0x7FFF'FFFF'FFFF'FFFF, is within range.
struct CalendarCase {
  uint64_t ticks;
  DateTime dateTime;  // year, month, day, hour, minute, second, millisecond, day of week (0 = Sunday)
};

// Reference values computed independently (proleptic Gregorian calendar, UTC).
const CalendarCase calendarCases[] = {
    {0, {1601, 1, 1, 0, 0, 0, 0, 1}},
    {315'359'999'990'000, {1601, 12, 31, 23, 59, 59, 999, 1}},
    {997'056'000'000'000, {1604, 2, 29, 0, 0, 0, 0, 0}},
    {116'444'736'000'000'000, {1970, 1, 1, 0, 0, 0, 0, 4}},
    {125'962'992'005'000'000, {2000, 2, 29, 12, 0, 0, 500, 2}},
    {133'536'604'280'090'000, {2024, 2, 29, 6, 7, 8, 9, 4}},
    {137'919'572'470'000'000, {2038, 1, 19, 3, 14, 7, 0, 2}},
    {137'919'572'480'000'000, {2038, 1, 19, 3, 14, 8, 0, 2}},
    {157'520'159'999'990'000, {2100, 2, 28, 23, 59, 59, 999, 0}},
    {157'520'160'000'000'000, {2100, 3, 1, 0, 0, 0, 0, 1}},
    {0x7FFF'FFFF'FFFF'FFFF, {30828, 9, 14, 2, 48, 5, 477, 4}},
};

// Both directions are checked for each reference case. Going back can only give whole
// milliseconds.
TEST(Clock, TicksBecomeTheCalendarDateAndBack) {
  for (const CalendarCase& c : calendarCases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(dateTimeFromTicks(c.ticks), c.dateTime);
    // A DateTime has no field below a millisecond, so the round trip returns the ticks with the
    // sub-millisecond remainder removed.
    const uint64_t wholeMilliseconds = c.ticks - c.ticks % ticksPerMillisecond;
    EXPECT_EQ(ticksFromDateTime(c.dateTime), wholeMilliseconds);
  }
}

TEST(Clock, TicksBelowAMillisecondAreDropped) {
  // One tick short of a full millisecond past 1970-01-01 still gives millisecond 0.
  EXPECT_EQ(dateTimeFromTicks(116'444'736'000'000'000 + ticksPerMillisecond - 1), (DateTime{1970, 1, 1, 0, 0, 0, 0, 4}));
}

// The full unsigned 64-bit range converts: the largest value lands in the year 60056, and
// converting back loses only the sub-millisecond remainder.
TEST(Clock, TheLargestTickCountIsStillADate) {
  constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();
  constexpr DateTime lastDate{60056, 5, 28, 5, 36, 10, 955, 0};
  EXPECT_EQ(dateTimeFromTicks(largest), lastDate);
  EXPECT_EQ(ticksFromDateTime(lastDate), largest - largest % ticksPerMillisecond);
}

TEST(Clock, DatesThatDoNotExistHaveNoTicks) {
  const DateTime invalid[] = {
      {1600, 12, 31, 23, 59, 59, 999, 0},  // before FILETIME begins
      {2023, 2, 29, 0, 0, 0, 0, 0},        // not a leap year
      {2100, 2, 29, 0, 0, 0, 0, 0},        // a century that is not a leap year
      {2024, 4, 31, 0, 0, 0, 0, 0},
      {2024, 0, 1, 0, 0, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0, 0},
      {2024, 1, 1, 0, 0, 60, 0, 0},
      {2024, 1, 1, 0, 0, 0, 1000, 0},
      {60056, 5, 28, 5, 36, 10, 956, 0},   // one millisecond beyond 64-bit ticks
      {65535, 12, 31, 23, 59, 59, 999, 0},
  };
  for (const DateTime& d : invalid) {
    SCOPED_TRACE(testing::Message() << d.year << '-' << d.month << '-' << d.day << ' ' << d.hour << ':' << d.minute
                                    << ':' << d.second << '.' << d.millisecond);
    // Each entry is out of range or does not exist on the calendar, so no tick count may be
    // produced. This includes the millisecond just past the largest count.
    EXPECT_FALSE(ticksFromDateTime(d).has_value());
  }
}

TEST(Clock, SleepingPassesAtLeastThatMuchMonotonicTime) {
  const uint64_t before = monotonicMilliseconds();
  sleepMilliseconds(50);
  const uint64_t elapsed = monotonicMilliseconds() - before;
  EXPECT_GE(elapsed, 49u);  // the system may round its timer by a fraction of a millisecond
  // The upper bound only guards against a sleep that never returns. It is not a timing check.
  EXPECT_LT(elapsed, 10'000u);
}

TEST(Clock, LocalTimeIsUtcShiftedByAZoneOffset) {
  const uint64_t utc = utcNowTicks();
  const DateTime local = localNow();
  const auto localTicks = ticksFromDateTime(local);
  ASSERT_TRUE(localTicks.has_value());
  EXPECT_GT(utc, ticksFromDateTime({2024, 1, 1, 0, 0, 0, 0, 0}).value());
  // Zone offsets lie between -12 and +14 hours.
  const int64_t offsetTicks = static_cast<int64_t>(*localTicks - utc);
  // An hour of slack on each side of the -12 to +14 range absorbs the gap between the two clock
  // reads.
  EXPECT_GE(offsetTicks, -13 * 3600 * static_cast<int64_t>(ticksPerSecond));
  EXPECT_LE(offsetTicks, 15 * 3600 * static_cast<int64_t>(ticksPerSecond));
  EXPECT_EQ(local.dayOfWeek, dateTimeFromTicks(*localTicks).dayOfWeek);
}

// Converting this machine's wall clock back must give the UTC clock.
TEST(Clock, LocalWallClockTimeConvertsBackToUtc) {
  const uint64_t before = utcNowTicks();
  const auto utc = utcTicksFromLocal(localNow());
  const uint64_t after = utcNowTicks();
  ASSERT_TRUE(utc.has_value());
  // localNow carries only whole milliseconds, so the result is allowed a second on either side of
  // the two UTC readings.
  EXPECT_GE(*utc + ticksPerSecond, before);
  EXPECT_LE(*utc, after + ticksPerSecond);
}

TEST(Clock, ImpossibleLocalDatesHaveNoUtcTime) {
  // February 29 in a non-leap year, day 0 and month 13 do not exist, so no UTC time is given.
  EXPECT_EQ(utcTicksFromLocal({2019, 2, 29, 0, 0, 0, 0, 0}), std::nullopt);
  EXPECT_EQ(utcTicksFromLocal({1980, 1, 0, 0, 0, 0, 0, 0}), std::nullopt);
  EXPECT_EQ(utcTicksFromLocal({2000, 13, 1, 0, 0, 0, 0, 0}), std::nullopt);
}

}  // namespace
}  // namespace orvicel::platform
