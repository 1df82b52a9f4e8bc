// The routines that read the FAT and the allocation map of the mounted
// volume: FAT12 entries, the marking of used clusters, the free test and
// the status of a deleted entry.
#include <gtest/gtest.h>

#include <cstring>

#include "core/allocation_map.h"
#include "disk/drive_settings.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_chain.h"
#include "filesystems/fat/fat_cluster_marking.h"
#include "tests/support/test_disk.h"
#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/fat/fat_status.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/disk/fake_device.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

class FatVolumeStateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  // A FAT12 table of 512 bytes (341 entries) for clusters up to 300.
  MountedVolume& fat12Volume() {
    MountedVolume& v = testDisk().volume;
    v.fsKind = FsKind::fat12;
    test::bindFileSystemOfKind(v);
    v.fat = platform::PageMemory::allocate(512);
    std::memset(v.fat.data(), 0, 512);
    v.fatBytes = 512;
    v.fatEntries = 341;
    v.lastCluster = 300;
    v.bytesPerCluster = 512;
    EXPECT_EQ(v.allocationMap.allocate((v.lastCluster + 1) / 2 + 1), 1);
    return v;
  }

  static void setBytes(MountedVolume& v, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(v.fat.data()) + offset, bytes.begin(), bytes.size());
  }
};

TEST_F(FatVolumeStateTest, Fat12EvenAndOddClustersShareThreeBytes) {
  MountedVolume& v = fat12Volume();
  // Clusters 2 and 3 in bytes 3-5: 0x003 and 0xFFF; cluster 4 free and
  // cluster 5 (odd: the high nibble of byte 7, then byte 8) holds 0x001.
  setBytes(v, 3, {0x03, 0xF0, 0xFF, 0x00, 0x10, 0x00});
  EXPECT_EQ(fatEntry(v, 2), 0x003u);
  EXPECT_EQ(fatEntry(v, 3), 0xFFFu);
  EXPECT_EQ(fatEntry(v, 5), 0x001u);
  EXPECT_EQ(markUsedFatClusters(v), 299u - 3u);
  EXPECT_EQ(allocMapGet(v.allocationMap, 2), clusterUsed);
  EXPECT_EQ(allocMapGet(v.allocationMap, 3), clusterUsed);
  EXPECT_EQ(allocMapGet(v.allocationMap, 4), 0);
  EXPECT_EQ(allocMapGet(v.allocationMap, 5), clusterUsed);
  EXPECT_EQ(isFatClusterFree(testDisk().volume, 4), 1);
  EXPECT_EQ(isFatClusterFree(testDisk().volume, 5), 0);
}

TEST_F(FatVolumeStateTest, FreeTestNeverReadsPastTheVolumeOrTheTable) {
  MountedVolume& v = fat12Volume();
  v.lastCluster = 1000;  // more clusters than the table has entries
  EXPECT_EQ(isFatClusterFree(testDisk().volume, 340), 1);
  EXPECT_EQ(isFatClusterFree(testDisk().volume, 341), 0);
  EXPECT_EQ(isFatClusterFree(testDisk().volume, 1001), 0);
  currentDriveSettings(testDisk().volume).damaged = 1;
  EXPECT_EQ(isFatClusterFree(testDisk().volume, 341), 1);
}

TEST_F(FatVolumeStateTest, MarkingWithoutAFatCountsEveryClusterFree) {
  MountedVolume& v = fat12Volume();
  v.fat = {};
  EXPECT_EQ(markUsedFatClusters(v), 299u);
}

struct StatusCase {
  const char* label;
  std::uint32_t sizeClusters;
  std::uint32_t usedFrom;  // first cluster after the start that is in use; 0: none
  std::uint8_t status;
};

class DeletedStatusTest : public FatVolumeStateTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(DeletedStatusTest, IsTheShareOfClustersThatStillRunFree) {
  const StatusCase c = GetParam();
  MountedVolume& v = testDisk().volume;
  v.fsKind = FsKind::fat16;
  test::bindFileSystemOfKind(v);
  v.bytesPerCluster = 512;
  v.lastCluster = 2000;
  ASSERT_EQ(v.allocationMap.allocate(1001), 1);
  allocMapMark(v.allocationMap, 1000, clusterFileStart);
  if (c.usedFrom != 0) {
    for (std::uint32_t k = c.usedFrom; k < 1020; ++k) allocMapMark(v.allocationMap, k, clusterUsed);
  }
  ScanEntry entry;
  entry.deleted = 1;
  entry.firstCluster.set(1000);
  entry.size.set(c.sizeClusters * 512);
  EXPECT_EQ(fatFreeClusterPercent(testDisk().volume, entry), c.status);
}

INSTANTIATE_TEST_SUITE_P(Runs, DeletedStatusTest,
                         ::testing::Values(StatusCase{"break_at_1005_of_10", 10, 1005, 50},
                                           StatusCase{"all_free", 10, 0, 100},
                                           // Every cluster after the first is in use: the run of
                                           // equal states must not count as free.
                                           StatusCase{"all_used_after_the_first", 10, 1001, 10},
                                           StatusCase{"two_clusters_second_used", 2, 1001, 50},
                                           StatusCase{"one_cluster", 1, 1001, 100}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(FatVolumeStateTest, StatusOfSpecialRecords) {
  testDisk().volume.lastCluster = 10;
  testDisk().volume.bytesPerCluster = 512;
  ScanEntry entry;
  entry.attribute = attributeFolder;
  EXPECT_EQ(fatFreeClusterPercent(testDisk().volume, entry), entryStatusFolder);
  entry.attribute = 0;
  entry.deleted = 1;
  entry.kind = entryKindLikelyOverwritten;
  EXPECT_EQ(fatFreeClusterPercent(testDisk().volume, entry), entryStatusNotComputable);
  entry.kind = entryKindNormal;
  entry.firstCluster.set(11);
  EXPECT_EQ(fatFreeClusterPercent(testDisk().volume, entry), entryStatusNotComputable);
}

}  // namespace
}  // namespace orvicel::test
