// FILETIME ticks against the Unix epoch (1970-01-01 UTC).
#pragma once

#include <time.h>

#include <cstdint>
#include <optional>

namespace orvicel::platform::posix {

// Times before 1601 become 0.
uint64_t ticksFromTimespec(const timespec& time);
// Empty when time_t cannot hold the time.
std::optional<timespec> timespecFromTicks(uint64_t ticks);

}  // namespace orvicel::platform::posix
