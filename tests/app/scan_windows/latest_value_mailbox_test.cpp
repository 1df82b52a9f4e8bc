// The mailbox between a worker and its window: one message on its way at a
// time, and the last value always reaches the window.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/scan_windows/latest_value_mailbox.h"

namespace orvicel {
namespace {

TEST(LatestValueMailbox, PostsOnceUntilTheWindowTakesTheLatestValue) {
  LatestValueMailbox mailbox;
  EXPECT_TRUE(mailbox.put(1));
  EXPECT_FALSE(mailbox.put(2));
  EXPECT_FALSE(mailbox.put(3));
  EXPECT_EQ(mailbox.take(), 3u);
  EXPECT_TRUE(mailbox.put(4));
  EXPECT_EQ(mailbox.take(), 4u);
}

// A worker putting while the window takes: the values the window sees
// never go back, and once the worker is done and every message handled,
// the window has seen the last value.
TEST(LatestValueMailbox, TheLastValueIsNeverLeftUnshownAcrossThreads) {
  LatestValueMailbox mailbox;
  constexpr std::uint64_t last = 200000;
  std::atomic<int> messages{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (std::uint64_t v = 1; v <= last; ++v) {
      if (mailbox.put(v)) messages.fetch_add(1);
    }
    done.store(true);
  });
  std::uint64_t seen = 0;
  int handled = 0;
  for (;;) {
    const bool finished = done.load();
    if (handled < messages.load()) {
      ++handled;
      const std::uint64_t value = mailbox.take();
      ASSERT_GE(value, seen);
      seen = value;
    } else if (finished) {
      break;
    }
  }
  worker.join();
  EXPECT_EQ(seen, last);
  EXPECT_LT(handled, static_cast<int>(last));
}

}  // namespace
}  // namespace orvicel
