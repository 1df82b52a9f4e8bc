// The share of a file's clusters still free in the volume bitmap.
#include <gtest/gtest.h>

#include "filesystems/ntfs/cluster_status.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/filesystems/ntfs/test_volume.h"

namespace orvicel {
namespace {

TEST(NtfsFreeClusterPercent, WithoutABitmapNothingIsKnown) {
  test::TestVolume v;
  // Runs are {count, first cluster} pairs. With no bitmap loaded, both calls answer unknown.
  EXPECT_EQ(ntfsFreeClusterPercent(v.volume, test::makeRunList({{4, 100}})), freePercentUnknown);
  EXPECT_EQ(ntfsClusterUse(v.volume, 100), ClusterUse::unknown);
}

TEST(NtfsFreeClusterPercent, CountsClearBitsOverEveryRunWholeWordsAndSingleBitsAlike) {
  test::TestVolume v;
  v.markUsed(3, 1);
  v.markUsed(128, 64);   // one whole word in use
  v.markUsed(300, 100);  // 300-399
  struct Case {
    const char* what;
    std::vector<std::uint8_t> runs;
    std::uint32_t percent;
  };
  // {10, 1} covers clusters 1-10 with cluster 3 used, so 9 of 10 are free. {400, 200} covers
  // 200-599 with 300-399 used, giving 75. Sparse runs add no clusters, so 64 free and 64 used give
  // 50. Half of {10, 9995} lies past the bitmap and counts as not free.
  const Case cases[] = {
      {"unaligned start, one bit used", test::makeRunList({{10, 1}}), 90},
      {"a used word and a free word", test::makeRunList({{128, 128}}), 50},
      {"sparse runs hold no clusters", test::makeRunList({{64, 192}, {64, 0, true}, {64, 128}}), 50},
      {"unaligned across used bits", test::makeRunList({{400, 200}}), 75},
      {"only sparse", test::makeRunList({{8, 0, true}}), 0},
      {"beyond the bitmap counts as not free", test::makeRunList({{10, 9995}}), 50},
  };
  for (const Case& c : cases) EXPECT_EQ(ntfsFreeClusterPercent(v.volume, c.runs), c.percent) << c.what;
  EXPECT_EQ(ntfsClusterUse(v.volume, 3), ClusterUse::used);
  EXPECT_EQ(ntfsClusterUse(v.volume, 4), ClusterUse::free);
  EXPECT_EQ(ntfsClusterUse(v.volume, 1u << 30), ClusterUse::unknown) << "beyond the bitmap";
}

TEST(NtfsFreeClusterPercent, AHugeRunNeitherOverflowsNorReadsPastTheBitmap) {
  test::TestVolume v;
  v.markUsed(0, 8);
  // About 2^62 clusters from cluster 8: the count must not overflow, and the free bits the bitmap
  // holds are too few to reach 1 percent.
  const auto runs = test::makeRunList({{~std::uint64_t{0} >> 2, 8}});
  EXPECT_EQ(ntfsFreeClusterPercent(v.volume, runs), 0u);
}

}  // namespace
}  // namespace orvicel
