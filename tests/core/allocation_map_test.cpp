/*
 * Tests the allocation map, which keeps a four-bit state per cluster, so two clusters share a
 * byte. A mark ORs into a cluster's own nibble, and a range marks exactly its clusters. Clusters
 * beyond the map read zero and are never written. A map whose allocation failed treats every
 * cluster as free and raises one allocating warning.
 */
#include <vector>

#include <gtest/gtest.h>

#include "core/allocation_map.h"
#include "tests/core/allocation_faults.h"

namespace orvicel {
namespace {

TEST(AllocationMap, EvenClustersUseTheLowNibbleAndOddOnesTheHigh) {
  AllocationMap map;
  // allocate returns 1 on success and 0 on failure; four bytes hold eight clusters.
  ASSERT_EQ(map.allocate(4), 1);
  allocMapMark(map, 0, clusterFileStart);
  allocMapMark(map, 1, clusterCarvedText);
  allocMapMark(map, 7, clusterUsed);

  // Byte 0 packs cluster 0 in its low nibble and cluster 1 in its high one. Byte 3 holds only
  // cluster 7, in its high nibble.
  EXPECT_EQ(map.bytes()[0], 0x43);
  EXPECT_EQ(map.bytes()[3], 0x10);
  EXPECT_EQ(allocMapGet(map, 0), clusterFileStart);
  EXPECT_EQ(allocMapGet(map, 1), clusterCarvedText);
  EXPECT_EQ(allocMapGet(map, 6), 0);
  EXPECT_EQ(allocMapGet(map, 7), clusterUsed);
}

TEST(AllocationMap, StatesAccumulateWithoutTouchingTheNeighbour) {
  AllocationMap map;
  ASSERT_EQ(map.allocate(2), 1);
  allocMapMark(map, 2, clusterUsed);
  allocMapMark(map, 2, clusterEndConfirmed);
  // Only the low four bits of the mark are applied, so the high nibble of 0xF4 cannot spill into
  // cluster 3.
  allocMapMark(map, 2, 0xF4);  // only four bits belong to the cluster
  EXPECT_EQ(allocMapGet(map, 2), clusterUsed | clusterEndConfirmed | clusterCarvedText);
  EXPECT_EQ(allocMapGet(map, 3), 0);
}

TEST(AllocationMap, ARangeMarksExactlyItsClustersAndKeepsOtherStates) {
  struct Case {
    std::uint64_t first, count;
  };
  // The cases cover the whole map, ranges starting on even and odd clusters, a single cluster, a
  // range running far past the map's eight clusters, and an empty range.
  for (const Case range : {Case{0, 8}, Case{1, 5}, Case{2, 3}, Case{3, 1}, Case{5, 100}, Case{4, 0}}) {
    SCOPED_TRACE(testing::Message() << range.first << "+" << range.count);
    AllocationMap map;
    ASSERT_EQ(map.allocate(4), 1);
    allocMapMark(map, 4, clusterFileStart);
    allocMapMarkRange(map, range.first, range.count, clusterUsed);
    for (std::uint64_t cluster = 0; cluster < 8; ++cluster) {
      // Subtracting first instead of adding count avoids overflow. For {5, 100}, clusters 5 to 7
      // are in range.
      const bool inRange = cluster >= range.first && cluster - range.first < range.count;
      const std::uint8_t before = cluster == 4 ? clusterFileStart : 0;
      EXPECT_EQ(allocMapGet(map, cluster), before | (inRange ? clusterUsed : 0)) << cluster;
    }
  }
}

TEST(AllocationMap, ClustersBeyondTheMapReadZeroAndAreNotMarked) {
  AllocationMap map;
  ASSERT_EQ(map.allocate(3), 1);
  allocMapMark(map, 5, clusterUsed);  // the last cluster the map holds
  // Three bytes hold clusters 0 to 5, so cluster 6 would land on byte 3, one past the end.
  allocMapMark(map, 6, clusterUsed);  // byte index 3 == byte size
  allocMapMark(map, 0x1'0000'0004u, clusterEndConfirmed);  // cluster 4 if cut to 32 bits

  EXPECT_EQ(allocMapGet(map, 5), clusterUsed);
  EXPECT_EQ(allocMapGet(map, 6), 0);
  EXPECT_EQ(allocMapGet(map, 0x1'0000'0005u), 0);
  // Only cluster 5 is set, in the high nibble of byte 2; the marks at 6 and at the wide index left
  // nothing behind.
  EXPECT_EQ(std::vector(map.bytes().begin(), map.bytes().end()), (std::vector<std::uint8_t>{0, 0, 0x10}));
}

TEST(AllocationMap, WithoutAMapEveryClusterIsFree) {
  test::WarningRecorder warnings;
  AllocationMap map;
  {
    // Failing fresh allocations leaves the map without storage. Marks then do nothing, reads
    // return zero, and byteSize stays 0.
    const test::AllocationFaults faults(test::AllocationFaults::Fail::fresh);
    EXPECT_EQ(map.allocate(64), 0);
  }
  allocMapMark(map, 0, clusterUsed);
  EXPECT_EQ(allocMapGet(map, 0), 0);
  EXPECT_EQ(map.byteSize(), 0u);
  EXPECT_EQ(warnings.warnings(), std::vector{AllocationFailure::allocating});
}

TEST(AllocationMap, ANewMapStartsFree) {
  AllocationMap map;
  // Every cluster must read zero even though the test allocator fills fresh memory with
  // poisonByte.
  ASSERT_EQ(map.allocate(100), 1);  // the test allocator poisons fresh memory
  for (std::uint64_t cluster = 0; cluster < 200; ++cluster) ASSERT_EQ(allocMapGet(map, cluster), 0) << cluster;
}

}  // namespace
}  // namespace orvicel
