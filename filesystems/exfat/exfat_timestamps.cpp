#include "filesystems/exfat/exfat_timestamps.h"

#include "core/activity_table.h"

namespace orvicel {
namespace {

constexpr std::uint32_t exfatEpochYear = 1980;

template <typename T>
int threeWay(T a, T b) {
  return a > b ? 1 : a < b ? -1 : 0;
}

}  // namespace

int compareExfatTimestamps(std::uint32_t a, std::uint32_t b) {
  const ActivityScope activity{ActivityId::compareExfatTimestamps};
  // The fields are packed from the most significant down, so comparing the
  // whole values compares them field by field.
  return threeWay(a, b);
}

int compareExfatDateToSystemTime(std::uint32_t stamp, const platform::DateTime& date) {
  const ActivityScope activity{ActivityId::compareExfatDateToSystemTime};
  const std::uint32_t year = exfatEpochYear + (stamp >> 25);
  const std::uint32_t month = (stamp >> 21) & 0x0F;
  const std::uint32_t day = (stamp >> 16) & 0x1F;
  if (const int byYear = threeWay<std::uint32_t>(year, date.year)) return byYear;
  if (const int byMonth = threeWay<std::uint32_t>(month, date.month)) return byMonth;
  return threeWay<std::uint32_t>(day, date.day);
}

}  // namespace orvicel
