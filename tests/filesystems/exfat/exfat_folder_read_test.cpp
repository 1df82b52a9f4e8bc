// Folder and file data read from a small volume: contiguous folders over
// their DataLength, FAT chains, folders whose chain is lost, and file
// clusters read only up to the file's end.
#include <gtest/gtest.h>

#include <vector>

#include "disk/disk_source.h"
#include "filesystems/exfat/exfat_folder_read.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"

namespace orvicel::test {
namespace {

class ExfatFolderReadTest : public ::testing::Test {
 protected:
  // Clusters first..first+count-1, each full of entry sets of four slots.
  void writeFolderClusters(std::uint32_t first, int count) {
    // Each set's 28-character name needs two name entries, so a set is four 32-byte slots and
    // eight sets fill one 1024-byte cluster.
    for (int i = 0; i < count; ++i) {
      FolderBytes cluster;
      for (int set = 0; set < 8; ++set) cluster.set({.name = u"an entry of two name entries"});
      volume.writeCluster(first + i, cluster.bytes());
    }
  }

  TestVolume volume;
  std::vector<std::byte> work = std::vector<std::byte>(TestVolume::clusterBytes);
  ExfatFolderData data;
};

TEST_F(ExfatFolderReadTest, AContiguousFolderIsReadOverItsDataLength) {
  writeFolderClusters(20, 3);
  ASSERT_EQ(exfatLoadDirectory(testDisk().volume, {20, ExfatAllocation::contiguous, 3 * 1024}, work, data), ReadOutcome::read);
  EXPECT_EQ(data.size, 3u * 1024);
  // 3072 bytes are 96 slots; at 68 bytes per slot the array takes 96 × 68 = 6528 bytes.
  EXPECT_EQ(data.arrayBytes, 3u * 1024 / 32 * 68);
  // Offset 2048 is the start of the third cluster, whose first slot is a file entry (0x85).
  EXPECT_EQ(static_cast<std::uint8_t>(data.bytes()[2 * 1024]), 0x85);
  // Its FAT entries are free, so no chain starts at it: opened by its
  // cluster alone, its length comes from what its clusters hold.
  ASSERT_EQ(exfatLoadDirectory(testDisk().volume, {20}, work, data), ReadOutcome::read);
  EXPECT_EQ(data.size, 3u * 1024);
}

TEST_F(ExfatFolderReadTest, AContiguousFolderStaysInsideTheVolume) {
  writeFolderClusters(TestVolume::lastCluster - 1, 2);
  // Both lengths reach far past the volume's end, yet only the two clusters left are read.
  for (const std::uint64_t length : {std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
    ASSERT_EQ(exfatLoadDirectory(testDisk().volume, {TestVolume::lastCluster - 1, ExfatAllocation::contiguous, length}, work, data),
              ReadOutcome::read);
    EXPECT_EQ(data.size, 2u * 1024) << length;
  }
}

TEST_F(ExfatFolderReadTest, AFatChainIsReadInItsOrder) {
  writeFolderClusters(30, 1);
  writeFolderClusters(60, 1);
  // Cluster 30 chains to 60, and 60 ends the chain.
  volume.setFat(30, 60);
  volume.setFat(60, 0xFFFFFFFF);
  ASSERT_EQ(exfatLoadDirectory(testDisk().volume, {30}, work, data), ReadOutcome::read);
  ASSERT_EQ(data.size, 2048u);
  std::vector<std::byte> second(1024);
  ASSERT_EQ(exfatReadClusterChain(testDisk().volume, 60, second, 1024), ReadOutcome::read);
  // The second half of the loaded folder must equal cluster 60 read on its own.
  EXPECT_TRUE(std::equal(second.begin(), second.end(), data.bytes().begin() + 1024));
}

TEST_F(ExfatFolderReadTest, APartClusterAtTheEndOfAChainIsCopied) {
  writeFolderClusters(30, 2);
  volume.setFat(30, 31);
  volume.setFat(31, 0xFFFFFFFF);
  // The 1500 bytes cover cluster 30 and the first 476 bytes of cluster 31, so offset 1024 shows
  // whether the part cluster was copied.
  std::vector<std::byte> buffer(1500, std::byte{0x5A});
  ASSERT_EQ(exfatReadClusterChain(testDisk().volume, 30, buffer, 1500), ReadOutcome::read);
  EXPECT_EQ(static_cast<std::uint8_t>(buffer[1024]), 0x85);
}

TEST_F(ExfatFolderReadTest, WithoutAFatTheLengthIsEstimatedFromTheClusters) {
  writeFolderClusters(40, 2);
  FolderBytes tail;
  tail.set({.name = u"last"});
  volume.writeCluster(42, tail.bytes());
  // With the FAT emptied, the length must come from scanning: clusters 40 and 41 are full, 42
  // holds one set, and 43 is empty, giving three clusters.
  volume.volume().fat = {};
  EXPECT_EQ(exfatScanDirLength(testDisk().volume, 40, work), 3u * 1024);
  ASSERT_EQ(exfatLoadDirectory(testDisk().volume, {40}, work, data), ReadOutcome::read);
  EXPECT_EQ(data.size, 3u * 1024);
}

TEST_F(ExfatFolderReadTest, AClusterThatStartsWithNoEntryEndsTheEstimate) {
  // Nothing is written at cluster 40 here, so the estimate is zero.
  EXPECT_EQ(exfatScanDirLength(testDisk().volume, 40, work), 0u);
  std::vector<std::byte> small(10);
  EXPECT_EQ(exfatScanDirLength(testDisk().volume, 40, small), 0u) << "a work buffer below a cluster";
}

TEST_F(ExfatFolderReadTest, FileClustersAreReadOnlyToTheFilesEnd) {
  std::vector<std::byte> pattern(1024, std::byte{0x77});
  volume.writeCluster(70, pattern);
  volume.writeCluster(71, pattern);
  std::vector<std::byte> buffer(2048, std::byte{0x11});
  // Byte 1099 lies in the 512-byte sector covering 1024 to 1535, so that sector is read whole; the
  // buffer's 0x11 fill must not survive past it.
  ASSERT_EQ(exfatReadFileClusters(testDisk().volume, 70, buffer, 2, 1100), ReadOutcome::read);
  EXPECT_EQ(static_cast<std::uint8_t>(buffer[1100]), 0x77) << "the sector holding the last byte is read whole";
  EXPECT_EQ(static_cast<std::uint8_t>(buffer[1536]), 0x00) << "the sector after the end is not read";
  std::vector<std::byte> tooSmall(1000);
  // 1000 bytes cannot hold the 1100 asked for.
  EXPECT_EQ(exfatReadFileClusters(testDisk().volume, 70, tooSmall, 2, 1100), ReadOutcome::unreadable);
  // Two clusters from the last cluster run past the volume's end.
  EXPECT_EQ(exfatReadFileClusters(testDisk().volume, TestVolume::lastCluster, buffer, 2, 2048), ReadOutcome::unreadable);
}

// Clusters above 64 KiB: the last one is read only as far as it holds
// folder entries.
TEST(ExfatBigClusterTest, TheLastClusterIsReadUpToItsLastEntry) {
  // 256 sectors of 512 bytes make 131072 bytes per cluster.
  constexpr std::uint32_t sectorsPerCluster = 256;  // 128 KiB
  TestVolume volume(sectorsPerCluster, 4);
  const std::size_t clusterBytes = std::size_t{sectorsPerCluster} * 512;
  // A first cluster full of 0x85 bytes makes every byte of it count as entries.
  std::vector<std::byte> full(clusterBytes, std::byte{0x85});
  volume.writeCluster(2, full);
  FolderBytes tail;
  // Each one-character name needs one name entry, so the three sets take nine slots (288 bytes),
  // the length expected below.
  tail.set({.name = u"a"}).set({.name = u"b"}).set({.name = u"c"});
  tail.bytes().resize(clusterBytes, std::byte{0});
  std::fill(tail.bytes().begin() + 70 * 1024, tail.bytes().end(), std::byte{0x85});  // beyond the end mark
  volume.writeCluster(3, tail.bytes());
  std::vector<std::byte> buffer(2 * clusterBytes);
  const ExfatDirRead read = exfatReadDirClusters(testDisk().volume, 2, buffer, 2);
  EXPECT_EQ(read.result, ReadOutcome::read);
  EXPECT_EQ(read.bytes, clusterBytes + 9 * 32);
  // The 0x85 fill beyond the end mark stays unread, leaving the buffer's zero.
  EXPECT_EQ(static_cast<std::uint8_t>(buffer[clusterBytes + 70 * 1024]), 0) << "the second piece is not read";
}

}  // namespace
}  // namespace orvicel::test
