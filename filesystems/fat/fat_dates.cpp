/*
 * Compares DOS dates by unpacking them into year, month and day and ordering those; the time of
 * day is never involved.
 */
#include "filesystems/fat/fat_dates.h"

#include <array>

#include "core/activity_table.h"

namespace orvicel {
namespace {

using Ymd = std::array<unsigned, 3>;

// Bits 9-15 plus 1980 give the year, bits 5-8 the month and bits 0-4 the day.
Ymd dosYmd(std::uint16_t date) { return {1980u + (date >> 9), (date >> 5) & 0x0Fu, date & 0x1Fu}; }

int compareYmd(const Ymd& a, const Ymd& b) {
  // std::array compares element by element, so the year decides first, then the month, then the
  // day.
  if (a < b) return -1;
  return a == b ? 0 : 1;
}

}  // namespace

int compareFatDates(std::uint16_t a, std::uint16_t b) {
  const ActivityScope activity{ActivityId::compareFatDates};
  return compareYmd(dosYmd(a), dosYmd(b));
}

int compareFatDateToSystemTime(std::uint16_t dosDate, const platform::DateTime& date) {
  const ActivityScope activity{ActivityId::compareFatDateToSystemTime};
  return compareYmd(dosYmd(dosDate), Ymd{date.year, date.month, date.day});
}

}  // namespace orvicel
