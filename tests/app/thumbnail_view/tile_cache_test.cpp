/*
 * Checks a cache that records for each tile of a listing whether it is untried, icon-only, failed
 * or has a picture. reset starts a new generation for a number of tiles. workOrder judges a view's
 * tiles with a predicate and lists the wanted ones that are not done. store and fail accept
 * results only for the current generation and for wanted tiles. Pictures past the bound are
 * evicted farthest from the view first, which puts their tiles back to untried.
 */
#include "app/thumbnail_view/tile_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvicel::test {
namespace {

std::shared_ptr<const TilePicture> somePicture() { return std::make_shared<TilePicture>(); }

bool even(std::uint32_t index) { return index % 2 == 0; }

TEST(TileCache, WorkOrderListsTheWantedTilesInViewFirstToLast) {
  TileCache cache;
  cache.reset(20);
  // Views are half-open: {4, 10} covers 4 to 9, and of those only the even 4, 6 and 8 are wanted,
  // while 5 is marked icon-only.
  EXPECT_EQ(cache.workOrder({4, 10}, even), (std::vector<std::uint32_t>{4, 6, 8}));
  EXPECT_EQ(cache.state(5), TileState::iconOnly);
  EXPECT_EQ(cache.state(12), TileState::untried);  // not in view, not judged yet
  // Done and failed tiles leave the order.
  EXPECT_TRUE(cache.store(cache.generation(), 6, somePicture(), {4, 10}));
  EXPECT_TRUE(cache.fail(cache.generation(), 8));
  EXPECT_EQ(cache.workOrder({4, 10}, even), (std::vector<std::uint32_t>{4}));
  EXPECT_EQ(cache.state(8), TileState::failed);
  // A view past the count lists what there is.
  EXPECT_EQ(cache.workOrder({18, 40}, even), (std::vector<std::uint32_t>{18}));
}

TEST(TileCache, RefusesResultsOfAnOlderListingOrForTilesNotWanted) {
  TileCache cache;
  cache.reset(10);
  cache.workOrder({0, 10}, even);
  const std::uint64_t old = cache.generation();
  cache.reset(10);
  EXPECT_FALSE(cache.store(old, 2, somePicture(), {0, 10}));
  EXPECT_FALSE(cache.fail(old, 2));
  EXPECT_EQ(cache.state(2), TileState::untried);
  cache.workOrder({0, 10}, even);
  EXPECT_FALSE(cache.store(cache.generation(), 3, somePicture(), {0, 10}));  // icon only
  // Index 99 is past the count of 10 and is refused.
  EXPECT_FALSE(cache.store(cache.generation(), 99, somePicture(), {0, 10}));
  EXPECT_TRUE(cache.store(cache.generation(), 2, somePicture(), {0, 10}));
  EXPECT_FALSE(cache.store(cache.generation(), 2, somePicture(), {0, 10}));  // made twice
  EXPECT_EQ(cache.pictureCount(), 1u);
}

TEST(TileCache, HoldsNoMoreThanItsBoundAndDropsTheFarthestFirst) {
  TileCache cache(4);
  cache.reset(100);
  const auto all = [](std::uint32_t) { return true; };
  cache.workOrder({0, 100}, all);
  const TileRange view{50, 52};
  // With a bound of 4 and the view on 50 and 51, storing 60 evicts 10, the farthest from the view;
  // 99 is then itself the farthest and goes at once.
  for (const std::uint32_t index : {10u, 49u, 50u, 51u, 60u, 99u}) {
    EXPECT_TRUE(cache.store(cache.generation(), index, somePicture(), view));
    EXPECT_LE(cache.pictureCount(), 4u);
  }
  // 10 and 99 lay farthest from the view; the tiles on screen stay.
  for (const std::uint32_t index : {49u, 50u, 51u, 60u}) EXPECT_EQ(cache.state(index), TileState::picture) << index;
  EXPECT_EQ(cache.state(10), TileState::untried);
  EXPECT_EQ(cache.state(99), TileState::untried);
  EXPECT_EQ(cache.picture(10), nullptr);
}

TEST(TileCache, ScrollingThroughManyEntriesKeepsMemoryBounded) {
  TileCache cache;
  constexpr std::uint32_t count = 50'000;
  cache.reset(count);
  const auto all = [](std::uint32_t) { return true; };
  std::size_t most = 0;
  // Steps through all 50,000 tiles 24 at a time, 2084 views in all, storing every tile each view
  // lists.
  for (std::uint32_t first = 0; first < count; first += 24) {
    const TileRange view{first, std::min(first + 24, count)};
    for (const std::uint32_t index : cache.workOrder(view, all)) cache.store(cache.generation(), index, somePicture(), view);
    most = std::max(most, cache.pictureCount());
  }
  // The count tops out at exactly the default bound and never goes above it.
  EXPECT_EQ(most, TileCache::defaultPictureBound);
  // Scrolled back to the top, the first tiles are wanted again.
  EXPECT_EQ(cache.workOrder({0, 4}, all).size(), 4u);
}

TEST(TileCache, APictureThePainterHoldsOutlivesItsEviction) {
  TileCache cache(1);
  cache.reset(3);
  cache.workOrder({0, 3}, [](std::uint32_t) { return true; });
  // Tile 0 lies outside the view on 2, so with a bound of 1 it is the one evicted when tile 2 is
  // stored.
  cache.store(cache.generation(), 0, somePicture(), {2, 3});
  const std::shared_ptr<const TilePicture> painting = cache.picture(0);
  std::weak_ptr<const TilePicture> watch = painting;
  cache.store(cache.generation(), 2, somePicture(), {2, 3});
  EXPECT_EQ(cache.picture(0), nullptr);
  // The cache dropped its reference, but the painter's shared_ptr keeps the picture alive.
  EXPECT_FALSE(watch.expired());
}

TEST(TileCache, GrowingKeepsWhatIsKnownAndTheBoundCoversTheScreen) {
  TileCache cache(2);
  cache.reset(4);
  cache.workOrder({0, 4}, even);
  cache.store(cache.generation(), 0, somePicture(), {0, 4});
  const std::uint64_t generation = cache.generation();
  cache.grow(8);
  // grow extends the count without a new generation, so results for the current generation are
  // still accepted.
  EXPECT_EQ(cache.generation(), generation);
  EXPECT_EQ(cache.state(0), TileState::picture);
  EXPECT_EQ(cache.state(6), TileState::untried);
  cache.ensureBoundCovers(30);
  // For 30 tiles on screen the bound becomes 60.
  EXPECT_EQ(cache.pictureBound(), 60u);
}

}  // namespace
}  // namespace orvicel::test
