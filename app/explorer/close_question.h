// Whether closing the explorer asks first: not within a minute of the last
// scan start, so a user who started a scan by mistake can close at once.
// Tick counts are 32-bit milliseconds; their distance is taken either way
// round, so a clock that went back (or wrapped) still asks.
#pragma once

#include <cstdint>

namespace orvicel {

inline constexpr std::uint32_t closeQuietMilliseconds = 60'000;

// `scanStartTick` is 0 until the first scan of the program run.
bool closeAsksFirst(std::uint32_t nowTick, std::uint32_t scanStartTick);

}  // namespace orvicel
