/*
 * Tests mapFreeSpace and isClusterFree on volumes built from a hand-made allocation bitmap.
 * giveBitmap binds a file system of the chosen kind, allocates a page-backed bitmap rounded up to
 * whole bytes and sets the listed bits. The tests then check three things: the free-cluster count
 * that mapFreeSpace returns, the clusterUsed marks it writes into an AllocationMap, and the
 * percents it reports to a ToldPercents recorder. On exFAT, bit n is checked as cluster n + 2, so
 * those tests shift every cluster number by an offset of 2.
 */
#include "filesystems/free_space/free_space_map.h"
#include "tests/support/listing_file_systems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace orvicel {
namespace {

// Keeps every percent passed to mappingFreeSpace in call order, so a test can check the first, the
// last and their ordering.
class ToldPercents final : public FreeSpaceMappingProgress {
 public:
  void mappingFreeSpace(std::uint32_t percent) override { percents.push_back(percent); }
  std::vector<std::uint32_t> percents;
};

// A volume whose bitmap has `bits` bits; `used` lists the set ones.
void giveBitmap(MountedVolume& volume, FsKind kind, std::uint64_t bits, const std::vector<std::uint64_t>& used) {
  volume.fsKind = kind;
  test::bindFileSystemOfKind(volume);
  // Rounds up to whole bytes: 200 bits need 25 bytes, and 201 bits would need 26.
  volume.allocationBitmapBytes = (bits + 7) / 8;
  volume.allocationBitmap = platform::PageMemory::allocate(volume.allocationBitmapBytes);
  auto* bytes = reinterpret_cast<std::uint8_t*>(volume.allocationBitmap.data());
  // Bit n lives in byte n / 8 at position n % 8 from the low end; bit 130 sets 0x04 in byte 16.
  for (const std::uint64_t bit : used) bytes[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  // exFAT clusters start at 2, so 200 bits cover clusters 2 to 201 and the last is bits + 1; NTFS
  // counts from 0, so the last is bits - 1, here 199.
  volume.lastCluster = kind == FsKind::exfat ? bits + 1 : bits - 1;
}

TEST(FreeSpaceMap, CountsFreeClustersAndMarksUsedOnesInEveryKindOfGroup) {
  // Bits 0-63 all used, 64-127 all free, 128-191 mixed, 192-199 a partial group.
  std::vector<std::uint64_t> used;
  for (std::uint64_t bit = 0; bit < 64; ++bit) used.push_back(bit);
  // 64 full bits plus these 5 make 69 used, so 200 - 69 = 131 free clusters are expected.
  for (const std::uint64_t bit : {130u, 131u, 191u, 192u, 199u}) used.push_back(bit);
  for (const FsKind kind : {FsKind::ntfs, FsKind::exfat}) {
    SCOPED_TRACE(kind == FsKind::ntfs ? "NTFS" : "exFAT");
    MountedVolume volume;
    giveBitmap(volume, kind, 200, used);
    const std::uint64_t offset = kind == FsKind::exfat ? 2 : 0;
    AllocationMap map;
    ASSERT_EQ(map.allocate(101 + offset), 1);
    // Cluster 100 is free in the bitmap (bit 100 lies in the all-free group), so mapping must
    // leave this earlier mark in place rather than clear it.
    allocMapMark(map, 100 + offset, clusterFileStart);  // as a session left it
    const std::atomic<bool> cancel{false};
    ToldPercents told;
    EXPECT_EQ(mapFreeSpace(volume, map, cancel, told), 200u - used.size());
    // 200 clusters are below the size at which mapping reports progress, so no percent is told.
    EXPECT_TRUE(told.percents.empty()) << "a small volume maps in no time";
    for (const std::uint64_t bit : {0ull, 63ull, 130ull, 191ull, 199ull})
      EXPECT_EQ(allocMapGet(map, bit + offset), clusterUsed) << bit;
    // 129 and 132 sit on either side of the used pair 130–131, and 198 lies between the partial
    // group's used bits 192 and 199.
    for (const std::uint64_t bit : {64ull, 129ull, 132ull, 198ull}) EXPECT_EQ(allocMapGet(map, bit + offset), 0) << bit;
    EXPECT_EQ(allocMapGet(map, 100 + offset), clusterFileStart) << "a mark from a session stays";
    // isClusterFree reads the volume's bitmap, not the map, and must agree with it for a used and
    // a free cluster.
    EXPECT_FALSE(isClusterFree(volume, 130 + offset));
    EXPECT_TRUE(isClusterFree(volume, 129 + offset));
  }
}

TEST(FreeSpaceMap, FreeClustersWhereTheVolumeHasNoBitmapToSay) {
  MountedVolume exfat;
  giveBitmap(exfat, FsKind::exfat, 64, {});
  EXPECT_FALSE(isClusterFree(exfat, 0)) << "exFAT clusters 0 and 1 are no data clusters";
  EXPECT_FALSE(isClusterFree(exfat, 1));
  EXPECT_TRUE(isClusterFree(exfat, 2));

  // An NTFS volume with no bitmap: every cluster reads as free, and mapping counts nothing,
  // returning 0.
  MountedVolume noBitmap;
  noBitmap.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(noBitmap);
  EXPECT_TRUE(isClusterFree(noBitmap, 5));
  AllocationMap map;
  const std::atomic<bool> cancel{false};
  ToldPercents told;
  EXPECT_EQ(mapFreeSpace(noBitmap, map, cancel, told), 0u);

  MountedVolume damaged;
  giveBitmap(damaged, FsKind::ntfs, 64, {5});
  currentDriveSettings(damaged).damaged = 1;
  EXPECT_TRUE(isClusterFree(damaged, 5)) << "a volume marked damaged has no trusted bitmap";
}

TEST(FreeSpaceMap, BitsPastTheLastClusterAreNotCounted) {
  MountedVolume volume;
  giveBitmap(volume, FsKind::ntfs, 128, {});
  // 128 bits give 16 bytes, but only clusters 0–99 exist; bits 100–127 are clear yet must not
  // count, so 100 free, not 128.
  volume.lastCluster = 99;  // the bitmap's last bytes are padding
  AllocationMap map;
  ASSERT_EQ(map.allocate(64), 1);
  const std::atomic<bool> cancel{false};
  ToldPercents told;
  EXPECT_EQ(mapFreeSpace(volume, map, cancel, told), 100u);
}

TEST(FreeSpaceMap, ALargeVolumesMappingTellsItsProgressUpTo100) {
  MountedVolume volume;
  // 64,000 clusters past the progress threshold, so the mapping has to report percents.
  const std::uint64_t clusters = mappingProgressFromClusters + 64 * 1'000;
  // Only the final cluster is used, so the count expected is clusters - 1.
  giveBitmap(volume, FsKind::ntfs, clusters, {clusters - 1});
  AllocationMap map;
  ASSERT_EQ(map.allocate(clusters / 2 + 1), 1);
  const std::atomic<bool> cancel{false};
  ToldPercents told;
  EXPECT_EQ(mapFreeSpace(volume, map, cancel, told), clusters - 1);
  ASSERT_GE(told.percents.size(), 100u);
  EXPECT_EQ(told.percents.front(), 0u);
  EXPECT_EQ(told.percents.back(), 100u);
  EXPECT_TRUE(std::is_sorted(told.percents.begin(), told.percents.end()));
  EXPECT_LE(told.percents.size(), clusters / 100'000 + 2) << "told about every 100,000 clusters, not per group";
}

}  // namespace
}  // namespace orvicel
