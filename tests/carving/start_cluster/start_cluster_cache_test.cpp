// The cache of start-cluster decisions: found by place, the first record of
// a place winning, reindexed when its list is replaced, and whole when two
// threads validate at once while the list grows and moves under them.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "carving/start_cluster/start_cluster_cache.h"

namespace orvicel::test {
namespace {

ScanEntry decided(std::uint32_t folder, std::uint32_t slot, std::uint32_t cluster, std::uint8_t kind = 0) {
  ScanEntry entry;
  entry.folderId.set(folder);
  entry.slotOffset.set(slot);
  entry.firstCluster.set(cluster);
  entry.kind = kind;
  return entry;
}

class StartClusterCacheTest : public ::testing::Test {
 protected:
  StartClusterCacheTest() { dynListInit(list_, 64, DynListId::startClusterCache); }

  DynList list_;
  StartClusterCache cache_{list_};
};

TEST_F(StartClusterCacheTest, ThePlaceNotTheClusterFindsARecord) {
  ASSERT_TRUE(cache_.append(decided(5, 64, 0x10123, 0)));
  ASSERT_TRUE(cache_.append(decided(5, 96, 0x20123, 2)));
  ASSERT_TRUE(cache_.append(decided(5, 64, 0x30123, 2)));  // a later record of a place found before

  const auto first = cache_.find(decided(5, 64, 0));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->firstCluster, 0x10123u);
  EXPECT_EQ(first->kind, 0);
  EXPECT_EQ(cache_.find(decided(5, 96, 0))->kind, 2);
  EXPECT_FALSE(cache_.find(decided(6, 64, 0)).has_value());
  EXPECT_FALSE(cache_.find(decided(64, 5, 0)).has_value());
  EXPECT_EQ(list_.length, 3 * startClusterRecordBytes);
}

TEST_F(StartClusterCacheTest, RecordsReadIntoTheListFromElsewhereAreFound) {
  // A session load fills the list with stored records.
  const std::uint8_t stored[startClusterRecordBytes] = {0x23, 0x01, 0x02, 0x00, 7, 0, 0, 0, 32, 0, 0, 0, 4};
  dynListInit(list_, 64, DynListId::startClusterCache);
  dynListAppendBytes(list_, stored, sizeof stored);
  const auto found = cache_.find(decided(7, 32, 0));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->firstCluster, 0x20123u);
  EXPECT_EQ(found->kind, 4);
}

TEST_F(StartClusterCacheTest, TwoThreadsValidatingAtOnceLoseNothing) {
  constexpr std::uint32_t perThread = 3000;
  auto validate = [&](std::uint32_t folder) {
    for (std::uint32_t slot = 0; slot < perThread; ++slot) {
      if (!cache_.find(decided(folder, slot * 32, 0))) cache_.append(decided(folder, slot * 32, folder << 16 | slot));
    }
  };
  std::thread one(validate, 1);
  std::thread two(validate, 2);
  one.join();
  two.join();
  EXPECT_EQ(list_.length, 2 * perThread * startClusterRecordBytes);
  for (const std::uint32_t folder : {1u, 2u}) {
    for (std::uint32_t slot = 0; slot < perThread; ++slot) {
      const auto found = cache_.find(decided(folder, slot * 32, 0));
      ASSERT_TRUE(found.has_value()) << folder << "/" << slot;
      ASSERT_EQ(found->firstCluster, (folder << 16 | slot));
    }
  }
}

}  // namespace
}  // namespace orvicel::test
