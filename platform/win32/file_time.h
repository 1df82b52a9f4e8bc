/*
 * Converts between FILETIME and one 64-bit tick count by joining or splitting its two 32-bit
 * halves.
 */
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvicel::platform::win32 {

inline uint64_t ticksFromFileTime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

inline FILETIME fileTimeFromTicks(uint64_t ticks) {
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace orvicel::platform::win32
