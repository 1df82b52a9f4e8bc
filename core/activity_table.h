// The activity table: one 16-bit word per participating function. A function
// stores 1 in its word on entry and 256 on every return, so the words that
// hold 1 name the functions running at this moment (or left by a fault). The
// diagnostic dump writes their indexes out when the program seems to hang.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/activity_ids.h"

namespace orvicel {

inline constexpr std::uint16_t activityRunning = 1;
inline constexpr std::uint16_t activityReturned = 256;

using ActivityTable = std::array<std::atomic<std::uint16_t>, activityTableSize>;

// The process's table; zero at start.
ActivityTable& activityTable();

// Marks its function's word for the lifetime of the scope, so every return
// path (and every early return) stores 256.
class ActivityScope {
 public:
  explicit ActivityScope(ActivityId id) noexcept : word_(activityTable()[static_cast<std::size_t>(id)]) {
    word_.store(activityRunning, std::memory_order_relaxed);
  }
  ~ActivityScope() { word_.store(activityReturned, std::memory_order_relaxed); }
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;

 private:
  std::atomic<std::uint16_t>& word_;
};

}  // namespace orvicel
