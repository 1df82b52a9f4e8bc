/*
 * Checks HexViewWorker, which runs an opener on its own thread, applies the scrolls given while it
 * opens, publishes the result as a snapshot and calls the callback given at construction. The Gate
 * opener blocks until it is opened or the stop flag it is handed is set, so a test can hold an
 * opening under way. waitUntilIdle and waitFor poll every millisecond with a 10 s bound.
 */
#include "app/hex_view/hex_view_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/app/hex_view/fake_byte_source.h"

namespace orvicel::test {
namespace {

using namespace std::chrono_literals;

// Whether the worker has done what it was asked, within a bound.
bool waitUntilIdle(const HexViewWorker& worker) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (worker.busy()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Counts the snapshots published, as the window's messages would.
struct Published {
  std::atomic<int> count{0};
  std::function<void()> callback() {
    // The lambda keeps this, so each Published is declared before its worker and outlives it.
    return [this] { ++count; };
  }
};

// An opener that waits, as the system's decryption of a large file does,
// until it is let go or told to stop.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<bool> entered{false};
  std::atomic<bool> stopped{false};
  HexOpener opener(std::uint64_t size, std::u16string note = {}) {
    // Captures size and note by value; a stopped opener still returns a source, and stopped
    // records that the flag was seen.
    return [this, size, note](const std::atomic<bool>& stop) {
      entered = true;
      while (!open.load() && !stop.load()) std::this_thread::sleep_for(1ms);
      if (stop.load()) stopped = true;
      return HexOpened{std::make_unique<FakeByteSource>(size), note};
    };
  }
};

bool waitFor(const std::atomic<bool>& flag) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!flag.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  return flag.load();
}

TEST(HexViewWorker, OpensOnItsThreadAndAppliesTheMovesGivenMeanwhile) {
  Published published;
  HexViewWorker worker(published.callback());
  Gate gate;
  const auto asked = std::chrono::steady_clock::now();
  worker.open(gate.opener(1'000'000, u"decrypted"), 4096, 10);
  worker.scroll(HexScroll::pageDown);
  worker.scroll(HexScroll::lineDown);
  // Opening and scrolling only queue the work: the gate is still shut, yet the calls return within
  // 100 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 100ms) << "the caller never waits for the opening";
  ASSERT_TRUE(waitFor(gate.entered));
  EXPECT_TRUE(worker.busy());
  EXPECT_FALSE(worker.snapshot()->opened);
  EXPECT_TRUE(worker.snapshot()->lines.empty());

  const int before = published.count.load();
  gate.open = true;
  ASSERT_TRUE(waitUntilIdle(worker));
  EXPECT_GT(published.count.load(), before);
  const std::shared_ptr<const HexViewSnapshot> shown = worker.snapshot();
  EXPECT_TRUE(shown->opened);
  EXPECT_EQ(shown->size, 1'000'000u);
  EXPECT_EQ(shown->note, u"decrypted");
  // A page down (10 rows) then a line down (1) gives top 11, so the first row is bytes 176..191,
  // at offset 0xB0.
  EXPECT_EQ(shown->top, 11u);
  ASSERT_EQ(shown->rows.size(), 10u);
  ASSERT_EQ(shown->lines.size(), 10u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(shown->rows[0][i], byteAt(11 * 16 + i));
  EXPECT_EQ(shown->lines[0].offset, u"00000000B0");
}

TEST(HexViewWorker, AnotherEntryStopsTheOpeningUnderWayAndIsShownInstead) {
  Published published;
  HexViewWorker worker(published.callback());
  Gate slow;
  worker.open(slow.opener(5'000'000), 4096, 8);
  ASSERT_TRUE(waitFor(slow.entered));
  Gate quick;
  quick.open = true;
  // Opening a second entry sets the stop flag the slow opener polls, and the quick entry's result
  // is the one shown.
  worker.open(quick.opener(33), 4096, 8);
  ASSERT_TRUE(waitUntilIdle(worker));
  EXPECT_TRUE(slow.stopped.load());
  const std::shared_ptr<const HexViewSnapshot> shown = worker.snapshot();
  EXPECT_EQ(shown->size, 33u);
  // 33 bytes make 3 rows, the last holding 1 byte.
  ASSERT_EQ(shown->rows.size(), 3u);
  EXPECT_EQ(shown->rows[2].size(), 1u);

  worker.clear();
  ASSERT_TRUE(waitUntilIdle(worker));
  EXPECT_EQ(worker.snapshot()->size, 0u);
  EXPECT_TRUE(worker.snapshot()->lines.empty());
}

TEST(HexViewWorker, EndsPromptlyWhileAnOpeningWaits) {
  Gate gate;
  const auto started = std::chrono::steady_clock::now();
  {
    // The worker is destroyed while the gate stays shut; its destructor must set the stop flag,
    // and within 5 s.
    HexViewWorker worker([] {});
    worker.open(gate.opener(100), 4096, 4);
    ASSERT_TRUE(waitFor(gate.entered));
  }
  EXPECT_TRUE(gate.stopped.load());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// The window's tests (and its users' keys) wait for an idle worker and then
// read what the window was told: the news must be posted before the worker
// counts as idle, however slowly the posting goes.
TEST(HexViewWorker, IsIdleOnlyAfterTheNewsOfEachMoveIsPosted) {
  std::atomic<int> posted{0};
  Gate gate;
  gate.open = true;
  // A slow callback: each move's post must finish before busy() turns false, so the count is exact
  // after each wait.
  HexViewWorker worker([&posted] {
    std::this_thread::sleep_for(20ms);
    ++posted;
  });
  worker.open(gate.opener(1'000'000), 4096, 10);
  ASSERT_TRUE(waitUntilIdle(worker));
  EXPECT_EQ(posted.load(), 1) << "the opening";
  for (int move = 1; move <= 5; ++move) {
    worker.scroll(HexScroll::pageDown);
    ASSERT_TRUE(waitUntilIdle(worker));
    EXPECT_EQ(posted.load(), 1 + move) << "move " << move;
  }
}

}  // namespace
}  // namespace orvicel::test
