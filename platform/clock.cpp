// Calendar conversions, by counting days from 1 March of year 0: starting the
// year in March puts the leap day last, so month lengths follow one formula.
#include "platform/clock.h"

#include <limits>

namespace orvicel::platform {
namespace {

// One day is 86,400 seconds of 10,000,000 ticks each, which is 864,000,000,000 ticks.
constexpr uint64_t ticksPerDay = 86'400 * ticksPerSecond;
constexpr uint64_t daysPer400Years = 146'097;

struct CivilDate {
  uint64_t year;
  unsigned month;
  unsigned day;
};

// January and February count as months 10 and 11 of the year before. For 1601-01-01: year 1600,
// era 4, yearOfEra 0, monthFromMarch 10, dayOfYear 306, so the result is 4 * 146,097 + 306 =
// 584,694. A January or February date of year 0 would wrap the unsigned year, and
// ticksFromDateTime only passes years from 1601.
constexpr uint64_t daysFromMarchOfYearZero(CivilDate date) {
  const uint64_t year = date.month <= 2 ? date.year - 1 : date.year;
  const uint64_t era = year / 400;
  const uint64_t yearOfEra = year % 400;
  const unsigned monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  // (153 * m + 2) / 5 gives the days before month m counted from March. m = 1 (April) gives 31 and
  // m = 2 (May) gives 61.
  const uint64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  // yearOfEra is below 400, so only the 4-year and 100-year leap rules apply here. The 400-year
  // leap day is part of the era length of 146,097 days.
  const uint64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * daysPer400Years + dayOfEra;
}

constexpr CivilDate civilFromDaysSinceMarchOfYearZero(uint64_t days) {
  const uint64_t era = days / daysPer400Years;
  const uint64_t dayOfEra = days % daysPer400Years;
  // The three subtractions remove leap days so that dividing by 365 yields the year: 1460 is four
  // years of 365 days, 36,524 is a century less one, and 146,096 is the era length less one.
  const uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const auto monthFromMarch = static_cast<unsigned>((5 * dayOfYear + 2) / 153);
  const auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const unsigned month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  // Months 1 and 2 belong to the civil year after the March-based year.
  const uint64_t year = era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// The day count of 1601-01-01, which is 584,694 as traced above; ticks count days from this one.
constexpr uint64_t firstDayOfFileTime = daysFromMarchOfYearZero({1601, 1, 1});
// Tick day 0 is a Monday, so days + 1 taken modulo 7 yields 0 for Sunday.
constexpr unsigned mondayIndex = 1;

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(unsigned year, unsigned month) {
  constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12. ticksFromDateTime checks the month range before calling this, so
  // the index cannot fall outside the table.
  return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

}  // namespace

DateTime dateTimeFromTicks(uint64_t ticks) {
  const uint64_t days = ticks / ticksPerDay;
  // What is left of the day is cut to whole milliseconds, which drops any ticks below a
  // millisecond.
  const uint64_t milliseconds = ticks % ticksPerDay / ticksPerMillisecond;
  const CivilDate date = civilFromDaysSinceMarchOfYearZero(firstDayOfFileTime + days);
  DateTime result;
  result.year = static_cast<uint16_t>(date.year);
  result.month = static_cast<uint16_t>(date.month);
  result.day = static_cast<uint16_t>(date.day);
  // milliseconds is below 86,400,000, so the hour is never above 23.
  result.hour = static_cast<uint16_t>(milliseconds / 3'600'000);
  result.minute = static_cast<uint16_t>(milliseconds / 60'000 % 60);
  result.second = static_cast<uint16_t>(milliseconds / 1000 % 60);
  result.millisecond = static_cast<uint16_t>(milliseconds % 1000);
  result.dayOfWeek = static_cast<uint16_t>((days + mondayIndex) % 7);
  return result;
}

std::optional<uint64_t> ticksFromDateTime(const DateTime& dateTime) {
  const DateTime& t = dateTime;
  // The month tests come before the daysInMonth call, and short-circuiting keeps an out-of-range
  // month from indexing the table.
  if (t.year < 1601 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59 || t.millisecond > 999) {
    return std::nullopt;
  }
  // Cannot go below zero, because the year was checked to be at least 1601.
  const uint64_t days = daysFromMarchOfYearZero({t.year, t.month, t.day}) - firstDayOfFileTime;
  // 60ull makes the whole product 64-bit. The largest result, 23:59:59.999, stays under one day of
  // ticks.
  const uint64_t timeOfDay = (((t.hour * 60ull + t.minute) * 60 + t.second) * 1000 + t.millisecond) * ticksPerMillisecond;
  // Years after 60056 are beyond 64-bit ticks.
  if (days > (std::numeric_limits<uint64_t>::max() - timeOfDay) / ticksPerDay) return std::nullopt;
  // The check above keeps days * ticksPerDay + timeOfDay at or under the 64-bit maximum.
  return days * ticksPerDay + timeOfDay;
}

}  // namespace orvicel::platform
