/*
 * Each loop drains the queue, checks its condition, then sleeps in MsgWaitForMultipleObjectsEx
 * until input arrives or the poll interval ends, all measured against one steady_clock deadline.
 */
#include "tests/gui/harness/message_pump.h"

#include <windows.h>

#include <algorithm>

namespace orvicel::test::gui {
namespace {

using Clock = std::chrono::steady_clock;

// How long the loop sleeps at most before it looks at done() again.
constexpr std::chrono::milliseconds kPollInterval{10};

// Dispatches one queued message; false when the queue is empty.
bool dispatchOne() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

void waitForMessage(Clock::time_point deadline) {
  const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Sleeps at most 10 ms and never past the deadline: 25 ms left waits 10, 3 ms left waits 3, an
  // overdue deadline waits 0.
  const auto wait = std::clamp(remaining, std::chrono::milliseconds::zero(), kPollInterval);
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

void pumpMessages(std::chrono::milliseconds duration) {
  pumpUntil([] { return false; }, duration);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Stops draining at the deadline so a flood of messages cannot keep the loop from returning.
    while (dispatchOne() && Clock::now() < deadline) {
    }
    // done() is checked at least once, even with a zero timeout.
    if (done()) {
      return true;
    }
    if (Clock::now() >= deadline) {
      return false;
    }
    waitForMessage(deadline);
  }
}

bool pumpUntilIdle(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // The deadline is checked after each dispatched message, so a timer or repaint that keeps
  // posting returns false at the limit.
  while (dispatchOne()) {
    if (Clock::now() >= deadline) {
      return false;
    }
  }
  return true;
}

}  // namespace orvicel::test::gui
