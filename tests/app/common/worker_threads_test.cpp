/*
 * Checks WorkerThreads. start launches a thread running a callable, and running counts the threads
 * not yet finished. stopAll calls a nudge repeatedly until every thread has ended or the time
 * limit passes, and returns whether they all ended.
 */
#include "app/common/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orvicel {
namespace {

using namespace std::chrono_literals;

void spinUntil(const std::atomic<bool>& flag) {
  while (!flag.load()) std::this_thread::sleep_for(1ms);
}

TEST(WorkerThreads, StopAllNudgesTheThreadsUntilTheyEnd) {
  WorkerThreads workers;
  std::atomic<bool> stop{false};
  std::atomic<int> nudges{0};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(workers.start([&stop] { spinUntil(stop); }));
  EXPECT_EQ(workers.running(), 3u);
  EXPECT_TRUE(workers.stopAll(
      [&] {
        // The first nudge is missed, as a flag set before a thread looks at
        // it again would be; the next one is heard.
        if (nudges.fetch_add(1) > 0) stop = true;
      },
      5s));
  // At least two nudges show that stopAll repeats the nudge instead of calling it once.
  EXPECT_GE(nudges.load(), 2);
  EXPECT_EQ(workers.running(), 0u);
}

TEST(WorkerThreads, AThreadThatDoesNotStopEndsTheWaitAtItsPatience) {
  WorkerThreads workers;
  std::atomic<bool> release{false};
  ASSERT_TRUE(workers.start([&release] { spinUntil(release); }));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(workers.stopAll([] {}, 100ms));
  const auto waited = std::chrono::steady_clock::now() - before;
  // The wait lasts at least the given patience and stays far below the 5 s bound.
  EXPECT_GE(waited, 100ms);
  EXPECT_LT(waited, 5s);
  // A failed stopAll still counts the thread; releasing it lets the second stopAll succeed, so no
  // thread outlives the test.
  EXPECT_EQ(workers.running(), 1u);
  release = true;
  EXPECT_TRUE(workers.stopAll([] {}, 5s));
}

TEST(WorkerThreads, FinishedThreadsAreNotCountedAndAreJoinedByTheNextStart) {
  WorkerThreads workers;
  std::atomic<bool> done{false};
  ASSERT_TRUE(workers.start([&done] { done = true; }));
  spinUntil(done);
  while (workers.running() != 0) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(workers.start([] {}));
  EXPECT_TRUE(workers.stopAll([] {}, 5s));
}

}  // namespace
}  // namespace orvicel
