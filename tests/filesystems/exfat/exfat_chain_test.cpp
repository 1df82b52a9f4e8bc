// Cluster chains and the bitmap on a small volume: what ends a chain, what
// continues it, contiguous data that never looks at the FAT, loops, and the
// bitmap's cluster numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation_map.h"
#include "filesystems/exfat/bitmap_cluster_marking.h"
#include "filesystems/exfat/exfat_chain.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/support/param_names.h"

namespace orvicel::test {
namespace {

// `volume` is declared before `v`, so the reference binds to a TestVolume that is already built.
class ExfatChainTest : public ::testing::Test {
 protected:
  TestVolume volume;
  MountedVolume& v = volume.volume();
};

TEST_F(ExfatChainTest, AllOnesEndsAChainInsteadOfContinuing) {
  volume.setFat(10, 0xFFFFFFFF);
  EXPECT_EQ(exfatNextCluster(v, 10), exfatChainEnd);
  // Lengths are in bytes, and one cluster of this volume is 1024 bytes, so a one-cluster chain
  // gives 1024.
  EXPECT_EQ(exfatChainLength(v, 10), 1024u);
}

struct LinkCase {
  std::uint32_t entry;
  std::uint32_t next;
};

class LinkTest : public ExfatChainTest, public ::testing::WithParamInterface<LinkCase> {};

// A zero entry continues to the next cluster (10 gives 11); 0xFFFFFFF7, 0xFFFFFFF8, 1 and 5000 all
// end the chain. Each test is named from its entry by hexName, so no two cases may share one.
TEST_P(LinkTest, TheEntryOfClusterTenGivesTheNext) {
  volume.setFat(10, GetParam().entry);
  EXPECT_EQ(exfatNextCluster(v, 10), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Entries, LinkTest,
                         ::testing::Values(LinkCase{50, 50}, LinkCase{0, 11}, LinkCase{0xFFFFFFF8, exfatChainEnd},
                                           LinkCase{0xFFFFFFF7, exfatChainEnd}, LinkCase{1, exfatChainEnd},
                                           LinkCase{5000, exfatChainEnd}),
                         [](const auto& p) { return "Entry" + hexName(p.param.entry); });

TEST_F(ExfatChainTest, ContiguousDataIgnoresTheFat) {
  volume.setFat(10, 0xFFFFFFFF);
  volume.setFat(11, 77);
  // In contiguous mode the end marker at 10 and the link to 77 at 11 are both ignored: the next
  // cluster is always cluster + 1, until lastCluster ends the chain.
  EXPECT_EQ(exfatNextCluster(v, 10, ExfatAllocation::contiguous), 11u);
  EXPECT_EQ(exfatNextCluster(v, 11, ExfatAllocation::contiguous), 12u);
  EXPECT_EQ(exfatNextCluster(v, TestVolume::lastCluster, ExfatAllocation::contiguous), exfatChainEnd);
}

TEST_F(ExfatChainTest, WithoutAFatEveryChainRunsOnContiguously) {
  // With the FAT emptied, every entry reads as cluster + 1 until past the last cluster.
  v.fat = {};
  EXPECT_EQ(exfatFatEntry(v, 10), 11u);
  EXPECT_EQ(exfatFatEntry(v, TestVolume::lastCluster + 1), exfatChainEnd);
}

TEST_F(ExfatChainTest, AChainThatLoopsIsCutWhereItComesBack) {
  // 10 -> 20 -> 30 -> 40 -> 20 ...
  volume.setFat(10, 20);
  volume.setFat(20, 30);
  volume.setFat(30, 40);
  volume.setFat(40, 20);
  // Clusters 10, 20, 30 and 40 are each counted once (4 x 1024); cluster 50, which points to
  // itself, counts as one cluster.
  EXPECT_EQ(exfatChainLength(v, 10), 4u * 1024);
  volume.setFat(50, 50);
  EXPECT_EQ(exfatChainLength(v, 50), 1024u);
}

TEST_F(ExfatChainTest, ChainLengthStopsPastItsLimit) {
  v.fat = {};
  // With no FAT the chain never ends on its own. Counting stops at the first cluster that passes
  // 4096, so the result lies between 4097 and 5 x 1024.
  EXPECT_GT(exfatChainLength(v, 2, 4096), 4096u);
  EXPECT_LE(exfatChainLength(v, 2, 4096), 5u * 1024);
  // A start of 0 or 0xFFFFFFF8 is no chain and has length 0.
  EXPECT_EQ(exfatChainLength(v, 0), 0u);
  EXPECT_EQ(exfatChainLength(v, 0xFFFFFFF8), 0u);
}

TEST_F(ExfatChainTest, AContiguousRunFollowsClusterPlusOneWithinTheLimit) {
  volume.setFat(10, 11);
  volume.setFat(11, 12);
  volume.setFat(12, 40);
  // The run 10, 11, 12 stops at 40. Only whole clusters within the byte limit count: 3 under 1
  // MiB, 2 within 2048, and 0 within 1000, which is less than one cluster.
  EXPECT_EQ(exfatContiguousRun(v, 10, 1 << 20), 3u);
  EXPECT_EQ(exfatContiguousRun(v, 10, 2048), 2u);
  EXPECT_EQ(exfatContiguousRun(v, 10, 1000), 0u);
}

TEST_F(ExfatChainTest, BitZeroOfTheBitmapIsClusterTwo) {
  EXPECT_TRUE(exfatIsClusterFree(v, 2));
  volume.markUsed(2);
  EXPECT_FALSE(exfatIsClusterFree(v, 2));
  EXPECT_TRUE(exfatIsClusterFree(v, 3));
  // Marking through the bitmap also sets cluster 2 in the volume's allocation map.
  EXPECT_EQ(allocMapGet(v.allocationMap, 2), clusterUsed);
  EXPECT_EQ(allocMapGet(v.allocationMap, 3), 0);
  // Clusters 0 and 1 have no bit, and neither does anything past lastCluster; all three are
  // reported as not free.
  EXPECT_FALSE(exfatIsClusterFree(v, 0)) << "no bit -2";
  EXPECT_FALSE(exfatIsClusterFree(v, 1));
  EXPECT_FALSE(exfatIsClusterFree(v, TestVolume::lastCluster + 1));
}

// --- Marking the map from the bitmap. ---

// The map as a slow walk would make it, cluster by cluster.
std::vector<std::uint8_t> expectedStates(const std::vector<std::uint8_t>& bitmap, std::uint64_t lastCluster) {
  std::vector<std::uint8_t> states(lastCluster + 1, 0);
  for (std::uint64_t c = 2; c <= lastCluster; ++c) {
    const std::uint64_t bit = c - 2;
    // Cluster c reads bit c - 2, taking bits from the low end of each byte first; clusters past
    // the bitmap's end stay 0 (free).
    if (bit / 8 < bitmap.size() && (bitmap[bit / 8] >> (bit % 8) & 1) != 0) states[c] = clusterUsed;
  }
  return states;
}

struct MarkCase {
  const char* what;
  std::uint64_t lastCluster;
  std::size_t bitmapBytes;
};

class MarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkTest, AgreesWithAClusterByClusterWalk) {
  const MarkCase c = GetParam();
  MountedVolume volume;
  volume.lastCluster = c.lastCluster;
  std::vector<std::uint8_t> bitmap(c.bitmapBytes);
  // Whole words free and used, then mixed bytes.
  for (std::size_t i = 0; i < bitmap.size(); ++i) {
    // Bytes 0 to 7 free 64 clusters and bytes 8 to 15 use 64 more; after that, i * 37 + 11 (kept
    // to a byte) mixes the bits.
    bitmap[i] = i < 8 ? 0x00 : i < 16 ? 0xFF : static_cast<std::uint8_t>(i * 37 + 11);
  }
  ASSERT_TRUE(volume.allocationMap.allocate((c.lastCluster + 1) / 2 + 1));
  const std::uint64_t freeCount = markUsedBitmapClusters(volume, bitmap);
  const auto expected = expectedStates(bitmap, c.lastCluster);
  std::uint64_t expectedFree = 0;
  for (std::uint64_t cluster = 0; cluster <= c.lastCluster; ++cluster) {
    ASSERT_EQ(allocMapGet(volume.allocationMap, cluster), expected[cluster]) << c.what << " cluster " << cluster;
    // Clusters past a short bitmap count as free: 40 bytes cover only clusters 2 to 321, so
    // clusters 322 to 2000 are all free.
    if (cluster >= 2 && expected[cluster] == 0) ++expectedFree;
  }
  EXPECT_EQ(freeCount, expectedFree) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, MarkTest,
                         ::testing::Values(MarkCase{"whole words", 2 + 64 * 8 - 1, 64},
                                           MarkCase{"a partial last word", 2 + 64 * 5 + 13, 42},
                                           MarkCase{"a bitmap shorter than the volume", 2000, 40},
                                           MarkCase{"a bitmap longer than the volume", 100, 64},
                                           MarkCase{"no bitmap", 70, 0}),
                         [](const auto& p) { return std::to_string(p.index); });

TEST(MarkBitmapTest, BitZeroClearCountsClusterTwoAsFree) {
  MountedVolume volume;
  volume.lastCluster = 2;
  ASSERT_TRUE(volume.allocationMap.allocate(2));
  const std::vector<std::uint8_t> clear = {0x00};
  // A one-cluster volume: bit 0 clear gives one free cluster. The second call then overwrites the
  // map, marking cluster 2 used and leaving none free.
  EXPECT_EQ(markUsedBitmapClusters(volume, clear), 1u);
  EXPECT_EQ(allocMapGet(volume.allocationMap, 2), 0);
  const std::vector<std::uint8_t> set = {0x01};
  EXPECT_EQ(markUsedBitmapClusters(volume, set), 0u);
  EXPECT_EQ(allocMapGet(volume.allocationMap, 2), clusterUsed);
}

}  // namespace
}  // namespace orvicel::test
