// The pieces a FAT file's data lies in, counted as its recovery walks it.
#include "filesystems/filedata/chain_fragments.h"

#include <gtest/gtest.h>

#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/file_system/file_system.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {
namespace {

class ChainFragmentsTest : public ::testing::Test {
 protected:
  ChainFragmentsTest() {
    // Chain 10,20,30,31,40 lies in four pieces (10; 20; 30-31; 40), and 50-52 lies in one.
    volume.chain({10, 20, 30, 31, 40});
    volume.chain({50, 51, 52});
  }

  // Counts through the file system bound to the shared test disk, so pieces are counted as that
  // file system's recovery reads them.
  std::optional<std::uint64_t> fragments(const ScanEntry& entry) {
    return fileSystemOf(testDisk().volume).fragmentCount(testDisk().volume, entry);
  }

  FakeFatVolume volume;
};

TEST_F(ChainFragmentsTest, CountsThePiecesOfTheClustersTheSizeNeeds) {
  struct Case {
    const char* what;
    ScanEntry entry;
    std::optional<std::uint64_t> fragments;
  };
  // The size decides how many clusters are counted. From 10, 4.5 clusters take all five clusters
  // in four pieces, and 2 clusters take 10 and 20, which are two pieces.
  const Case cases[] = {
      {"chain of four pieces", fatFile(10, 4 * fakeClusterBytes + fakeClusterBytes / 2), 4},
      {"only the clusters the size needs", fatFile(10, 2 * fakeClusterBytes), 2},
      {"contiguous chain", fatFile(50, 3 * fakeClusterBytes), 1},
      {"deleted, read on from its first cluster", fatFile(10, 3 * fakeClusterBytes, true), 1},
      // Clusters 20, 30 and 31 are live: the recovery passes over them and
      // takes 15-19, 21-29 and 32-37.
      {"deleted around live clusters", fatFile(15, 20 * fakeClusterBytes - 3, true), 3},
      {"empty", fatFile(10, 0), 0},
      {"no first cluster", fatFile(0, fakeClusterBytes), std::nullopt},
  };
  for (const Case& test : cases) EXPECT_EQ(fragments(test.entry), test.fragments) << test.what;
}

// A two-cluster loop with a 2^40-byte size must still end, with at most lastCluster + 1 pieces.
TEST_F(ChainFragmentsTest, ALoopingChainEndsAtTheClustersTheVolumeHas) {
  volume.setFat(60, 61);
  volume.setFat(61, 60);
  const std::optional<std::uint64_t> count = fragments(fatFile(60, std::uint64_t{1} << 40));
  ASSERT_TRUE(count);
  EXPECT_LE(*count, testDisk().volume.lastCluster + 1);
}

}  // namespace
}  // namespace orvicel::test
