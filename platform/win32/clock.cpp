/*
 * Gives the program's clocks on Windows: monotonic milliseconds from the performance counter, UTC
 * now as ticks, local wall time as a DateTime, conversion from local time to UTC ticks, and a
 * sleep with a finite limit.
 */
#include "platform/clock.h"

#include <windows.h>

#include "platform/win32/file_time.h"

namespace orvicel::platform {

uint64_t monotonicMilliseconds() {
  // The performance counter, unlike GetTickCount64, is finer than the 15.6 ms
  // timer tick.
  static const uint64_t frequency = [] {
    LARGE_INTEGER perSecond{};
    QueryPerformanceFrequency(&perSecond);
    return static_cast<uint64_t>(perSecond.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // With a frequency of 10,000,000 and 25,000,000 counts, the result is 2 * 1000 + 5,000,000 *
  // 1000 / 10,000,000 = 2500 ms.
  const auto counts = static_cast<uint64_t>(now.QuadPart);
  // Split so that counts * 1000 cannot overflow.
  return counts / frequency * 1000 + counts % frequency * 1000 / frequency;
}

// The system time arrives already in UTC and counted from 1601, so only the conversion of its two
// halves is left.
uint64_t utcNowTicks() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return win32::ticksFromFileTime(now);
}

DateTime localNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  DateTime result;
  result.year = now.wYear;
  result.month = now.wMonth;
  result.day = now.wDay;
  result.hour = now.wHour;
  result.minute = now.wMinute;
  result.second = now.wSecond;
  result.millisecond = now.wMilliseconds;
  // Windows numbers the days from 0 for Sunday.
  result.dayOfWeek = now.wDayOfWeek;
  return result;
}

std::optional<uint64_t> utcTicksFromLocal(const DateTime& local) {
  // A date that ticksFromDateTime rejects returns empty before the system is asked.
  if (!ticksFromDateTime(local)) return std::nullopt;
  SYSTEMTIME localTime{};
  localTime.wYear = local.year;
  localTime.wMonth = local.month;
  localTime.wDay = local.day;
  localTime.wHour = local.hour;
  localTime.wMinute = local.minute;
  localTime.wSecond = local.second;
  localTime.wMilliseconds = local.millisecond;
  SYSTEMTIME utc{};
  FILETIME ticks{};
  // A null time zone means the current one, with its daylight-saving rules for that date.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &localTime, &utc) || !SystemTimeToFileTime(&utc, &ticks)) {
    return std::nullopt;
  }
  return win32::ticksFromFileTime(ticks);
}

// The largest count becomes one millisecond less, so every call returns.
void sleepMilliseconds(uint32_t milliseconds) {
  // INFINITE is a valid count here, not a wish to sleep for ever.
  Sleep(milliseconds == INFINITE ? INFINITE - 1 : milliseconds);
}

}  // namespace orvicel::platform
