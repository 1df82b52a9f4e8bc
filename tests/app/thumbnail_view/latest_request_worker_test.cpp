/*
 * Checks a worker that runs one request at a time and holds at most one waiting. A submit replaces
 * the waiting request and raises the superseded flag of the one running. Stop raises that flag
 * too, and requests submitted after it never run.
 */
#include "app/thumbnail_view/latest_request_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvicel::test {
namespace {

using namespace std::chrono_literals;

TEST(LatestRequestWorker, ANewRequestReplacesAWaitingOneAndSupersedesTheOneUnderWay) {
  LatestRequestWorker worker;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> served;
  bool firstSawSuperseded = false;
  std::atomic<bool> firstStarted{false};
  worker.submit([&](const std::atomic<bool>& superseded) {
    firstStarted = true;
    while (!superseded.load()) std::this_thread::sleep_for(1ms);
    const std::lock_guard guard(lock);
    firstSawSuperseded = true;
    served.push_back(1);
  });
  while (!firstStarted.load()) std::this_thread::sleep_for(1ms);
  // By now request 1 is under way, so 2 and 3 both arrive while it runs, and 2 is still waiting
  // when 3 replaces it.
  EXPECT_TRUE(worker.busy());
  const auto record = [&](int request) {
    // request is captured by value because the returned callable outlives the call to record.
    return [&, request](const std::atomic<bool>&) {
      {
        const std::lock_guard guard(lock);
        served.push_back(request);
      }
      changed.notify_all();
    };
  };
  worker.submit(record(2));
  worker.submit(record(3));  // 2 was still waiting: it is never served
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, 5s, [&] { return served.size() >= 2; }));
  }
  worker.stop();
  EXPECT_TRUE(firstSawSuperseded);
  EXPECT_EQ(served, (std::vector<int>{1, 3}));
  EXPECT_FALSE(worker.busy());
}

TEST(LatestRequestWorker, StopTellsTheRequestUnderWayAndRefusesNewOnes) {
  LatestRequestWorker worker;
  std::atomic<bool> started{false};
  worker.submit([&](const std::atomic<bool>& superseded) {
    started = true;
    while (!superseded.load()) std::this_thread::sleep_for(1ms);
  });
  while (!started.load()) std::this_thread::sleep_for(1ms);
  const auto begin = std::chrono::steady_clock::now();
  // The running request spins until it is superseded, so a return within 2 s shows that stop
  // raised its flag.
  worker.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
  bool ran = false;
  worker.submit([&](const std::atomic<bool>&) { ran = true; });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvicel::test
