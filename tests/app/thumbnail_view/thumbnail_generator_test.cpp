/*
 * Tests a queue of thumbnail work and the generator that drains it. publish sets a generation, a
 * listing and the rows wanted in order; take hands out one job at a time with its own stop flag,
 * and finished hands the job back. A new order stops each job under way that it no longer wants
 * and keeps the wanted ones without listing them again. A single preparation is handed out only
 * when no picture is wanted, and close stops every job under way. The generator's workers take
 * jobs, ask a TilePictureMaker for each picture and deliver one result per row.
 */
#include "app/thumbnail_view/thumbnail_generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

using namespace std::chrono_literals;

// Names run pa.jpg to pz.jpg and repeat every 26 rows, so row 27 is pb.jpg like row 1, and the
// names alone do not tell rows apart.
std::shared_ptr<const Listing> listingOf(std::size_t rows) {
  std::vector<RowSpec> specs;
  for (std::size_t row = 0; row < rows; ++row) specs.push_back({u"p" + std::u16string(1, char16_t(u'a' + row % 26)) + u".jpg"});
  return makeListing(specs);
}

TEST(ThumbnailQueue, ANewOrderReplacesTheOldOneAndSkipsTheItemUnderWay) {
  ThumbnailQueue queue;
  const auto listing = listingOf(20);
  queue.publish(1, listing, {0, 1, 2, 3});
  // A wait of 0 ms takes only what is already queued and does not block.
  const auto first = queue.take(0ms);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0u);
  // Scrolled on: 1-3 are dropped, 0 is still wanted and not listed twice.
  queue.publish(1, listing, {8, 0, 9});
  // Row 0 is still wanted, so its job keeps running rather than being stopped.
  EXPECT_FALSE(first->stop->load());
  queue.finished(*first);
  const auto second = queue.take(0ms);
  EXPECT_EQ(second->index, 8u);
  queue.finished(*second);
  const auto third = queue.take(0ms);
  EXPECT_EQ(third->index, 9u);
  queue.finished(*third);
  // Rows 1 to 3 left with the old order, so after 8 and 9 the queue is empty.
  EXPECT_FALSE(queue.take(0ms));
}

TEST(ThumbnailQueue, TheItemUnderWayIsToldToStopWhenNoLongerWanted) {
  ThumbnailQueue queue;
  const auto listing = listingOf(20);
  queue.publish(1, listing, {0, 1});
  const auto scrolledAway = queue.take(0ms);
  queue.publish(1, listing, {10, 11});
  EXPECT_TRUE(scrolledAway->stop->load());
  queue.finished(*scrolledAway);
  // This take hands out row 10 of generation 1.
  const auto otherListing = queue.take(0ms);
  queue.publish(2, listingOf(20), {10});  // a new listing: the same index is another entry
  EXPECT_TRUE(otherListing->stop->load());
  queue.finished(*otherListing);
  const auto job = queue.take(0ms);
  EXPECT_EQ(job->generation, 2u);
  queue.close();
  // close raises the stop flag of the job still under way, and take returns nothing afterwards.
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
  // The picture comes first; the preparation is handed out only once no wanted picture is left.
  const auto picture = queue.take(0ms);
  EXPECT_EQ(picture->index, 4u);
  queue.finished(*picture);
  const auto preparation = queue.take(0ms);
  ASSERT_TRUE(preparation && preparation->preparation);
  // Runs the preparation as a worker would, with the job's own stop flag; ran ends at 2, so only
  // the last prepare was kept.
  preparation->preparation(*preparation->stop);
  EXPECT_EQ(ran, 2);
  // An order of no pictures (a hidden view laid out again) leaves it on;
  // pictures wanted stop it.
  queue.publish(1, nullptr, {});
  EXPECT_FALSE(preparation->stop->load());
  queue.publish(2, listing, {7});
  EXPECT_TRUE(preparation->stop->load());
  queue.finished(*preparation);
  const auto next = queue.take(0ms);
  EXPECT_EQ(next->index, 7u);
  queue.finished(*next);
  EXPECT_FALSE(queue.take(0ms)) << "a preparation runs once";
}

TEST(ThumbnailQueue, ANewOrderStopsOnlyTheJobsUnderWayItNoLongerWants) {
  ThumbnailQueue queue;
  const auto listing = listingOf(20);
  queue.publish(1, listing, {0, 1, 2, 3});
  // Three takes with no finished between them give rows 0, 1 and 2 as three jobs under way at
  // once.
  const auto a = queue.take(0ms);
  const auto b = queue.take(0ms);
  const auto c = queue.take(0ms);
  ASSERT_TRUE(a && b && c);
  queue.publish(1, listing, {1, 12, 3});
  EXPECT_TRUE(a->stop->load());
  EXPECT_FALSE(b->stop->load()) << "row 1 is still wanted and under way";
  EXPECT_TRUE(c->stop->load());
  queue.finished(*a);
  const auto d = queue.take(0ms);
  EXPECT_EQ(d->index, 12u) << "not row 1 a second time";
  const auto e = queue.take(0ms);
  EXPECT_EQ(e->index, 3u);
  queue.close();
  EXPECT_TRUE(b->stop->load() && d->stop->load() && e->stop->load());
}

TEST(ThumbnailQueue, AClosedQueueDropsItsPreparation) {
  ThumbnailQueue queue;
  queue.prepare([](const std::atomic<bool>&) {});
  queue.close();
  // The preparation queued before close is dropped, and one queued after close is refused.
  EXPECT_FALSE(queue.take(0ms));
  queue.prepare([](const std::atomic<bool>&) {});
  EXPECT_FALSE(queue.take(0ms));
}

TEST(ThumbnailQueue, ATakeWaitsOnlyAsLongAsItIsAllowed) {
  ThumbnailQueue queue;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.take(30ms));
  // The 25 ms lower bound leaves room for timer slack on the 30 ms wait.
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
  // Every row counts as able to have a picture, so failures come only from odd rows and from rows
  // the listing lacks.
  bool canHavePicture(const Listing&, std::size_t) const override { return true; }
  std::shared_ptr<const TilePicture> make(const Listing&, std::size_t row, int width, int height, std::uint32_t,
                                          const std::atomic<bool>& stop) override {
    {
      const std::lock_guard guard(lock);
      started.push_back(row);
      lastSize = {width, height};
    }
    // The notify comes after the lock is released, so a waiter woken here can take the lock at
    // once.
    startedChanged.notify_all();
    // Left at SIZE_MAX, blockOn matches no row, so nothing blocks unless a test sets it.
    if (row == blockOn) {
      while (!stop.load()) std::this_thread::sleep_for(1ms);
    }
    // Even rows give a picture and odd rows none, which the generator delivers as a failure.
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
  // The callable keeps this, so a Delivered must outlive the generator that calls it; the tests
  // declare it before the generator, so the generator is destroyed first.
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
    // Gives up after 5 s, so a result that never comes fails the test instead of hanging it.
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
  // Row 99 never reaches the maker: only rows 2 and 3 were started, yet 99 is still delivered as a
  // failure.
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
    // Waits until row 0 is inside make, where it spins until stopped, before the scroll is
    // published.
    ASSERT_TRUE(maker->startedChanged.wait_for(guard, 5s, [&] { return !maker->started.empty(); }));
  }
  queue->publish(1, listing, {20});  // scrolled: 0 stops, 1 and 2 are never made
  ASSERT_TRUE(delivered.waitFor(1));
  generator.stop();
  // Row 0 was stopped and its picture is not delivered, so the one result is row 20.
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
  // The preparation runs while no picture is wanted; the loop above gives it 5 s to start.
  ASSERT_TRUE(preparing);
  queue->publish(1, listingOf(4), {2});
  ASSERT_TRUE(delivered.waitFor(1));
  // The test expects the preparation to have left its loop by the time row 2's result arrives, so
  // publishing rows raised its stop flag.
  EXPECT_TRUE(stopped);
  EXPECT_EQ(delivered.results[0].index, 2u);
  generator.stop();
}

// A picture that says which row it was made of, made after a delay that
// differs from row to row, so that several workers finish out of order.
class RowPictureMaker final : public TilePictureMaker {
 public:
  bool canHavePicture(const Listing&, std::size_t) const override { return true; }
  std::shared_ptr<const TilePicture> make(const Listing& listing, std::size_t row, int width, int height, std::uint32_t,
                                          const std::atomic<bool>&) override {
    // running_ counts makes in progress, and mostAtOnce keeps the highest count seen.
    const int running = ++running_;
    int seen = mostAtOnce.load();
    // On failure compare_exchange_weak reloads seen, so the loop ends once running is stored or
    // another thread has stored a count at least as high.
    while (running > seen && !mostAtOnce.compare_exchange_weak(seen, running)) {
    }
    // Delays differ by row: row 1 waits 1919 µs and row 2 only 838 µs (15838 mod 3000), so with
    // several workers later rows can finish first.
    std::this_thread::sleep_for(std::chrono::microseconds((row * 7919) % 3000));
    auto picture = std::make_shared<TilePicture>();
    const std::u16string name(listing.name(row));
    // The bytes are the name's characters followed by the row, so row 0 gives p, a, ., j, p, g, 0,
    // and row 26, which has the same name, ends in 26 instead.
    for (const char16_t c : name) picture->bmp.push_back(static_cast<std::uint8_t>(c));
    picture->bmp.push_back(static_cast<std::uint8_t>(row));
    picture->width = width;
    picture->height = height;
    --running_;
    return picture;
  }
  std::atomic<int> mostAtOnce{0};

 private:
  std::atomic<int> running_{0};
};

std::map<std::uint32_t, std::vector<std::uint8_t>> tilesMadeBy(unsigned workers, int* mostAtOnce) {
  auto queue = std::make_shared<ThumbnailQueue>();
  auto maker = std::make_shared<RowPictureMaker>();
  Delivered delivered;
  ThumbnailGenerator generator(queue, maker, {.width = 192, .height = 144, .workers = workers}, delivered.deliver());
  // All 40 rows are wanted, in order 0 to 39, under generation 3.
  std::vector<std::uint32_t> order(40);
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  queue->publish(3, listingOf(40), order);
  EXPECT_TRUE(delivered.waitFor(order.size()));
  generator.stop();
  std::map<std::uint32_t, std::vector<std::uint8_t>> tiles;
  for (const ThumbnailResult& result : delivered.results) {
    // emplace fails for a row already in the map, which flags a row delivered twice; picture is
    // never null here because RowPictureMaker always returns one.
    EXPECT_TRUE(tiles.emplace(result.index, result.picture->bmp).second) << "row " << result.index << " made twice";
  }
  *mostAtOnce = maker->mostAtOnce.load();
  return tiles;
}

TEST(ThumbnailGenerator, TilesAreTheSameOnOneAndOnSeveralWorkers) {
  int oneAtOnce = 0;
  int severalAtOnce = 0;
  // One worker never makes two pictures at once, so mostAtOnce stays 1 there.
  const auto one = tilesMadeBy(1, &oneAtOnce);
  const auto several = tilesMadeBy(4, &severalAtOnce);
  EXPECT_EQ(one.size(), 40u);
  // The tiles match row for row, whatever order the workers finished in.
  EXPECT_EQ(one, several);
  EXPECT_EQ(oneAtOnce, 1);
  EXPECT_GT(severalAtOnce, 1) << "four workers never made two pictures at once";
}

TEST(ThumbnailGenerator, AScrollStopsEveryPictureUnderWayThatIsNoLongerWanted) {
  auto queue = std::make_shared<ThumbnailQueue>();
  Delivered delivered;
  // Rows 0-2 wait for their stop, as a slow decode would.
  class BlockingMaker final : public TilePictureMaker {
   public:
    bool canHavePicture(const Listing&, std::size_t) const override { return true; }
    std::shared_ptr<const TilePicture> make(const Listing&, std::size_t row, int, int, std::uint32_t,
                                            const std::atomic<bool>& stop) override {
      ++started;
      while (row < 3 && !stop.load()) std::this_thread::sleep_for(1ms);
      return std::make_shared<TilePicture>();
    }
    std::atomic<int> started{0};
  };
  auto blocking = std::make_shared<BlockingMaker>();
  ThumbnailGenerator generator(queue, blocking, {.workers = 3}, delivered.deliver());
  const auto listing = listingOf(30);
  queue->publish(1, listing, {0, 1, 2, 3, 4});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (blocking->started.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(blocking->started.load(), 3) << "three workers take the first three rows at once";
  queue->publish(1, listing, {20, 21});  // scrolled away: 0-2 stop, 3 and 4 are never made
  ASSERT_TRUE(delivered.waitFor(2));
  generator.stop();
  std::set<std::uint32_t> made;
  for (const ThumbnailResult& result : delivered.results) made.insert(result.index);
  EXPECT_EQ(made, (std::set<std::uint32_t>{20, 21}));
  // Five makes in all: rows 0, 1 and 2 before the scroll, and 20 and 21 after it.
  EXPECT_EQ(blocking->started.load(), 5);
}

TEST(ThumbnailGenerator, WorkersFollowTheCoresUpToABound) {
  // Zero cores gives one worker; above that the count follows the cores up to 4, so 64 cores still
  // give 4.
  EXPECT_EQ(thumbnailWorkerCount(0), 1u) << "cores unknown";
  EXPECT_EQ(thumbnailWorkerCount(1), 1u);
  EXPECT_EQ(thumbnailWorkerCount(3), 3u);
  EXPECT_EQ(thumbnailWorkerCount(4), 4u);
  EXPECT_EQ(thumbnailWorkerCount(64), 4u);
}

TEST(ThumbnailGenerator, StopsPromptlyWhenIdle) {
  auto queue = std::make_shared<ThumbnailQueue>();
  // Nothing is ever published, so every worker is waiting in take when stop is called.
  ThumbnailGenerator generator(queue, std::make_shared<FakeMaker>(), {}, [](std::unique_ptr<ThumbnailResult>) { return true; });
  const auto start = std::chrono::steady_clock::now();
  // A return within 2 s shows that stop wakes workers waiting on an empty queue.
  generator.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace orvicel::test
