/*
 * Converts between timespec and ticks of 100 ns counted from 1601, shifting by the gap between the
 * two epochs.
 */
#include "platform/posix/unix_time.h"

#include <limits>

#include "platform/clock.h"

namespace orvicel::platform::posix {
namespace {

// The seconds between 1601-01-01 and 1970-01-01, both UTC.
constexpr int64_t secondsFrom1601To1970 = 11'644'473'600;
constexpr int64_t nanosecondsPerTick = 100;

}  // namespace

uint64_t ticksFromTimespec(const timespec& time) {
  const int64_t seconds = static_cast<int64_t>(time.tv_sec) + secondsFrom1601To1970;
  // A time before 1601, such as a tv_sec of -11,644,473,601, gives -1 here and so becomes 0.
  if (seconds < 0) return 0;
  // Sub-tick nanoseconds are dropped: a tv_nsec of 250 gives 2 ticks.
  return static_cast<uint64_t>(seconds) * ticksPerSecond + static_cast<uint64_t>(time.tv_nsec / nanosecondsPerTick);
}

std::optional<timespec> timespecFromTicks(uint64_t ticks) {
  // 0 ticks gives -11,644,473,600 seconds, which a 32-bit time_t cannot hold, so the result there
  // is empty.
  const int64_t seconds = static_cast<int64_t>(ticks / ticksPerSecond) - secondsFrom1601To1970;
  if (seconds > std::numeric_limits<time_t>::max() || seconds < std::numeric_limits<time_t>::min()) {
    return std::nullopt;
  }
  timespec time{};
  time.tv_sec = static_cast<time_t>(seconds);
  time.tv_nsec = static_cast<long>(ticks % ticksPerSecond * nanosecondsPerTick);
  return time;
}

}  // namespace orvicel::platform::posix
