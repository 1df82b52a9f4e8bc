/*
 * Reads the system clocks and converts local wall-clock times to UTC. Intervals use
 * CLOCK_MONOTONIC. UTC and local time both come from CLOCK_REALTIME: UTC through
 * posix::ticksFromTimespec, local through localtime_r in the process's time zone.
 * utcTicksFromLocal first validates the date with the calendar code, then lets mktime apply the
 * zone's rules.
 */
#include "platform/clock.h"

#include <time.h>

#include <cerrno>

#include "platform/posix/unix_time.h"

namespace orvicel::platform {

uint64_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Nanoseconds are cut to whole milliseconds.
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000;
}

uint64_t utcNowTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return posix::ticksFromTimespec(now);
}

DateTime localNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime result;
  result.year = static_cast<uint16_t>(local.tm_year + 1900);
  result.month = static_cast<uint16_t>(local.tm_mon + 1);
  result.day = static_cast<uint16_t>(local.tm_mday);
  result.hour = static_cast<uint16_t>(local.tm_hour);
  result.minute = static_cast<uint16_t>(local.tm_min);
  // A leap second (60) is shown as the last regular one, as Windows does.
  result.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  result.millisecond = static_cast<uint16_t>(now.tv_nsec / 1'000'000);
  // tm_wday already counts from 0 for Sunday, as DateTime does.
  result.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  return result;
}

std::optional<uint64_t> utcTicksFromLocal(const DateTime& local) {
  // mktime would roll an impossible date over into the next month.
  if (!ticksFromDateTime(local)) return std::nullopt;
  tm fields{};
  // tm counts years from 1900 and months from 0.
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;  // the zone's own rule for that date
  const time_t seconds = mktime(&fields);
  if (seconds == static_cast<time_t>(-1)) return std::nullopt;
  // mktime works in whole seconds, so the milliseconds are added back as nanoseconds.
  return posix::ticksFromTimespec(timespec{seconds, static_cast<long>(local.millisecond) * 1'000'000});
}

void sleepMilliseconds(uint32_t milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
  // After a signal, nanosleep has stored the time still left in remaining, so the loop resumes
  // with only that.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace orvicel::platform
