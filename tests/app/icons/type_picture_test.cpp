/*
 * Tests how file extensions map to built-in type-picture groups and how the type-picture cache
 * decides which slots exist, who makes each picture and when it can be read. Group lookup is exact
 * and case-sensitive, and every certificate extension shares one group. Each group below
 * typePictureGroupCount has a resource name, and the index equal to the count has none. A cache
 * slot is claimed once, published once, then read back through ready, and clear passes every
 * published picture to a release callback. A race between threads shows that exactly one claimer
 * wins each slot.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/icons/type_picture_cache.h"
#include "app/icons/type_picture_groups.h"

namespace orvicel {
namespace {

TEST(TypePictureGroups, MatchExactLowerCaseExtensionsAndShareTheCertificatePicture) {
  EXPECT_EQ(typePictureGroup("lnk"), 0u);
  EXPECT_EQ(typePictureGroup("chm"), 14u);
  // Five certificate extensions all land on group 10, so they draw one shared picture.
  for (const char* certificate : {"cer", "der", "pfx", "crt", "p7b"}) EXPECT_EQ(typePictureGroup(certificate), 10u);
  // Upper or mixed case, an empty string, a leading dot or a near-miss such as "jsx" yields no
  // group at all.
  for (const char* other : {"CER", "Lnk", "jpg", "", "j", "jsx", ".js"}) EXPECT_FALSE(typePictureGroup(other)) << other;
  for (std::size_t group = 0; group < typePictureGroupCount; ++group) EXPECT_NE(typePictureResource(group), nullptr);
  // The count itself is one past the last group, so asking for its resource gives null.
  EXPECT_EQ(typePictureResource(typePictureGroupCount), nullptr);
}

TEST(TypePictureCache, LeavesRoomForTheSystemListToGrow) {
  // The slot count never drops below 814, and from 751 up it is the list size plus 64: 751 gives
  // 815 and 5000 gives 5064, leaving room for the list to grow.
  EXPECT_EQ(typePictureCacheSlots(0), 814u);
  EXPECT_EQ(typePictureCacheSlots(100), 814u);
  EXPECT_EQ(typePictureCacheSlots(750), 814u);
  EXPECT_EQ(typePictureCacheSlots(751), 815u);
  EXPECT_EQ(typePictureCacheSlots(5000), 5064u);
}

// A cache of 4 slots, so indexes 0 to 3 are cacheable and 4 or more are not.
TEST(TypePictureCache, ASlotIsMadeOnceAndIndexesBeyondTheSlotsAreNeverCached) {
  TypePictureCache cache(4);
  EXPECT_FALSE(cache.ready(2));
  ASSERT_TRUE(cache.claim(2));
  // A second claim on the same slot fails, so only the first caller makes the picture.
  EXPECT_FALSE(cache.claim(2));
  EXPECT_FALSE(cache.ready(2));  // claimed, not yet made
  // Only after publish does ready return the stored picture; before it, ready reads as empty.
  cache.publish(2, 0xBEEF);
  EXPECT_EQ(cache.ready(2), 0xBEEFu);
  EXPECT_FALSE(cache.claim(2));

  // The system list grew after start-up: such indexes are drawn, not cached.
  EXPECT_FALSE(cache.claim(4));
  EXPECT_FALSE(cache.claim(1000000));
  EXPECT_FALSE(cache.ready(4));
  cache.publish(4, 1);  // ignored, no crash
  // Publishing to a slot nobody claimed is dropped, so ready(3) stays empty.
  cache.publish(3, 7);  // never claimed: ignored
  EXPECT_FALSE(cache.ready(3));

  std::vector<TypePictureCache::Picture> released;
  // clear hands only published pictures to the callback: 0xBEEF from slot 2, and nothing from the
  // ignored publishes to slots 3 and 4.
  cache.clear([&](TypePictureCache::Picture picture) { released.push_back(picture); });
  EXPECT_EQ(released, std::vector<TypePictureCache::Picture>{0xBEEF});
  EXPECT_FALSE(cache.ready(2));
}

// Eight threads race over all 64 slots; the total of successful claims must equal the slot count,
// so no slot is claimed twice or missed.
TEST(TypePictureCache, ConcurrentClaimsLetExactlyOneThreadMakeEachSlot) {
  constexpr std::size_t slots = 64;
  TypePictureCache cache(slots);
  std::atomic<int> claims{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i = 0; i < slots; ++i) {
        if (cache.claim(i)) {
          ++claims;
          // Publishing i + 1 keeps every value nonzero, so slot 0's picture cannot read the same
          // as an empty slot.
          cache.publish(i, i + 1);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(claims.load(), static_cast<int>(slots));
  for (std::size_t i = 0; i < slots; ++i) EXPECT_EQ(cache.ready(i), i + 1);
}

}  // namespace
}  // namespace orvicel
