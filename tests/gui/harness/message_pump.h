// Runs this thread's message loop so that posted messages, paints and timers
// reach the windows under test. Every loop is bounded: a test waiting for
// something that never happens fails instead of hanging.
#pragma once

#include <chrono>
#include <functional>

namespace orvicel::test::gui {

// Dispatches messages for the whole duration.
void pumpMessages(std::chrono::milliseconds duration);

// Dispatches messages until done() holds (true) or the timeout passes
// (false). done() is checked after each batch of messages and at least every
// few milliseconds, so it may also watch state changed by other threads.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Dispatches messages until the queue is empty (true) or the limit passes
// with messages still coming (false).
bool pumpUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(2));

}  // namespace orvicel::test::gui
