// The helpers that read a run of sectors alone at once: every index read
// once per run, all of them done when run returns, run after run.
#include "disk/parallel_sector_reads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace orvicel {
namespace {

TEST(ParallelSectorReads, EveryIndexIsReadOnceAndAllAreDoneWhenRunReturns) {
  ParallelSectorReads reads(7);
  for (std::uint32_t count : {1u, 16u, 3u, 100u, 0u, 16u}) {
    std::vector<std::atomic<int>> calls(count);
    reads.run(count, [&](std::uint32_t k) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      ++calls[k];
    });
    for (std::uint32_t k = 0; k < count; ++k) EXPECT_EQ(calls[k].load(), 1) << count << " " << k;
  }
}

// The point of the helpers: reads that wait overlap.
TEST(ParallelSectorReads, ReadsThatWaitOverlap) {
  ParallelSectorReads reads(7);
  std::atomic<int> inFlight{0};
  std::atomic<int> most{0};
  reads.run(16, [&](std::uint32_t) {
    const int now = ++inFlight;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    --inFlight;
  });
  EXPECT_GT(most.load(), 1);
}

}  // namespace
}  // namespace orvicel
