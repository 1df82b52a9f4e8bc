#include "app/thumbnail_view/thumbnail_generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<const Listing> listingOf(std::size_t rows) {
  std::vector<RowSpec> specs;
  for (std::size_t row = 0; row < rows; ++row) specs.push_back({u"p" + std::u16string(1, char16_t(u'a' + row % 26)) + u".jpg"});
  return makeListing(specs);
}

TEST(ThumbnailQueue, ANewOrderReplacesTheOldOneAndSkipsTheItemUnderWay) {
  ThumbnailQueue queue;
  const auto listing = listingOf(20);
  queue.publish(1, listing, {0, 1, 2, 3});
  const auto first = queue.take(0ms);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0u);
  // Scrolled on: 1-3 are dropped, 0 is still wanted and not listed twice.
  queue.publish(1, listing, {8, 0, 9});
  EXPECT_FALSE(first->stop->load());
  queue.finished();
  EXPECT_EQ(queue.take(0ms)->index, 8u);
  queue.finished();
  EXPECT_EQ(queue.take(0ms)->index, 9u);
  queue.finished();
  EXPECT_FALSE(queue.take(0ms));
}

TEST(ThumbnailQueue, TheItemUnderWayIsToldToStopWhenNoLongerWanted) {
  ThumbnailQueue queue;
  const auto listing = listingOf(20);
  queue.publish(1, listing, {0, 1});
  const auto scrolledAway = queue.take(0ms);
  queue.publish(1, listing, {10, 11});
  EXPECT_TRUE(scrolledAway->stop->load());
  queue.finished();
  const auto otherListing = queue.take(0ms);
  queue.publish(2, listingOf(20), {10});  // a new listing: the same index is another entry
  EXPECT_TRUE(otherListing->stop->load());
  queue.finished();
  const auto job = queue.take(0ms);
  EXPECT_EQ(job->generation, 2u);
  queue.close();
  EXPECT_TRUE(job->stop->load());
  EXPECT_FALSE(queue.take(0ms));
}

TEST(ThumbnailQueue, APreparationWaitsForTheWantedPicturesAndGivesWayToANewOrder) {
  ThumbnailQueue queue;
  const auto listing = listingOf(20);
  int ran = 0;
  queue.publish(1, listing, {4});
  queue.prepare([&](const std::atomic<bool>&) { ran = 1; });
  queue.prepare([&](const std::atomic<bool>&) { ran = 2; });  // replaces the first
  EXPECT_EQ(queue.take(0ms)->index, 4u);
  queue.finished();
  const auto preparation = queue.take(0ms);
  ASSERT_TRUE(preparation && preparation->preparation);
  preparation->preparation(*preparation->stop);
  EXPECT_EQ(ran, 2);
  // An order of no pictures (a hidden view laid out again) leaves it on;
  // pictures wanted stop it.
  queue.publish(1, nullptr, {});
  EXPECT_FALSE(preparation->stop->load());
  queue.publish(2, listing, {7});
  EXPECT_TRUE(preparation->stop->load());
  queue.finished();
  EXPECT_EQ(queue.take(0ms)->index, 7u);
  queue.finished();
  EXPECT_FALSE(queue.take(0ms)) << "a preparation runs once";
}

TEST(ThumbnailQueue, AClosedQueueDropsItsPreparation) {
  ThumbnailQueue queue;
  queue.prepare([](const std::atomic<bool>&) {});
  queue.close();
  EXPECT_FALSE(queue.take(0ms));
  queue.prepare([](const std::atomic<bool>&) {});
  EXPECT_FALSE(queue.take(0ms));
}

TEST(ThumbnailQueue, ATakeWaitsOnlyAsLongAsItIsAllowed) {
  ThumbnailQueue queue;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.take(30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    queue.close();
  });
  EXPECT_FALSE(queue.take(10s));  // the close wakes it
  closer.join();
}

// Makes a picture for even rows; a row listed in `blockOn` waits until it
// is told to stop.
class FakeMaker final : public TilePictureMaker {
 public:
  bool canHavePicture(const Listing&, std::size_t) const override { return true; }
  std::shared_ptr<const TilePicture> make(const Listing&, std::size_t row, int width, int height, std::uint32_t,
                                          const std::atomic<bool>& stop) override {
    {
      const std::lock_guard guard(lock);
      started.push_back(row);
      lastSize = {width, height};
    }
    startedChanged.notify_all();
    if (row == blockOn) {
      while (!stop.load()) std::this_thread::sleep_for(1ms);
    }
    return row % 2 == 0 ? std::make_shared<TilePicture>() : nullptr;
  }
  std::mutex lock;
  std::condition_variable startedChanged;
  std::vector<std::size_t> started;
  std::pair<int, int> lastSize;
  std::size_t blockOn = SIZE_MAX;
};

struct Delivered {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<ThumbnailResult> results;
  ThumbnailGenerator::Deliver deliver() {
    return [this](std::unique_ptr<ThumbnailResult> result) {
      {
        const std::lock_guard guard(lock);
        results.push_back(*result);
      }
      changed.notify_all();
      return true;
    };
  }
  bool waitFor(std::size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 5s, [&] { return results.size() >= count; });
  }
};

TEST(ThumbnailGenerator, MakesEachWantedPictureAndDeliversPicturesAndFailures) {
  auto queue = std::make_shared<ThumbnailQueue>();
  auto maker = std::make_shared<FakeMaker>();
  Delivered delivered;
  ThumbnailGenerator generator(queue, maker, {.width = 192, .height = 144}, delivered.deliver());
  queue->publish(7, listingOf(10), {2, 3, 99});  // 99: the listing has no such row
  ASSERT_TRUE(delivered.waitFor(3));
  generator.stop();
  std::set<std::uint32_t> pictures, failures;
  for (const ThumbnailResult& result : delivered.results) {
    EXPECT_EQ(result.generation, 7u);
    (result.picture ? pictures : failures).insert(result.index);
  }
  EXPECT_EQ(pictures, (std::set<std::uint32_t>{2}));
  EXPECT_EQ(failures, (std::set<std::uint32_t>{3, 99}));
  EXPECT_EQ(maker->started, (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(maker->lastSize, (std::pair<int, int>{192, 144}));
}

TEST(ThumbnailGenerator, WorkForTilesScrolledAwayIsDroppedAndTheStopEndsAPictureUnderWay) {
  auto queue = std::make_shared<ThumbnailQueue>();
  auto maker = std::make_shared<FakeMaker>();
  maker->blockOn = 0;
  Delivered delivered;
  ThumbnailGenerator generator(queue, maker, {}, delivered.deliver());
  const auto listing = listingOf(30);
  queue->publish(1, listing, {0, 1, 2});
  {
    std::unique_lock guard(maker->lock);
    ASSERT_TRUE(maker->startedChanged.wait_for(guard, 5s, [&] { return !maker->started.empty(); }));
  }
  queue->publish(1, listing, {20});  // scrolled: 0 stops, 1 and 2 are never made
  ASSERT_TRUE(delivered.waitFor(1));
  generator.stop();
  ASSERT_EQ(delivered.results.size(), 1u);
  EXPECT_EQ(delivered.results[0].index, 20u);
  EXPECT_EQ(maker->started, (std::vector<std::size_t>{0, 20}));
}

TEST(ThumbnailGenerator, RunsAPreparationWhileIdleAndStopsItForPictures) {
  auto queue = std::make_shared<ThumbnailQueue>();
  auto maker = std::make_shared<FakeMaker>();
  Delivered delivered;
  ThumbnailGenerator generator(queue, maker, {}, delivered.deliver());
  std::atomic<bool> preparing = false;
  std::atomic<bool> stopped = false;
  queue->prepare([&](const std::atomic<bool>& stop) {
    preparing = true;
    while (!stop.load()) std::this_thread::sleep_for(1ms);
    stopped = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!preparing && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(preparing);
  queue->publish(1, listingOf(4), {2});
  ASSERT_TRUE(delivered.waitFor(1));
  EXPECT_TRUE(stopped);
  EXPECT_EQ(delivered.results[0].index, 2u);
  generator.stop();
}

TEST(ThumbnailGenerator, StopsPromptlyWhenIdle) {
  auto queue = std::make_shared<ThumbnailQueue>();
  ThumbnailGenerator generator(queue, std::make_shared<FakeMaker>(), {}, [](std::unique_ptr<ThumbnailResult>) { return true; });
  const auto start = std::chrono::steady_clock::now();
  generator.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace orvicel::test
