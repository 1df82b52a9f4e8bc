// Cluster arithmetic and FAT chain walks on small volumes built in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "filesystems/fat/fat_chain.h"
#include "tests/support/test_disk.h"
#include "tests/disk/fake_device.h"
#include "tests/support/param_names.h"

namespace orvicel::test {
namespace {

// A volume of `clusters` data clusters (2..clusters+1) with a FAT of the
// given kind in memory; links are set with link().
class ChainVolume {
 public:
  // Mirrors a small FAT geometry: 512-byte sectors, two per cluster, and a cluster base four
  // sectors before the data area, so cluster 2 starts at sector 36 + 2 * 2 = 40. The FAT is sized
  // for the given kind.
  ChainVolume(FsKind kind, std::uint32_t clusters) {
    v.fsKind = kind;
    v.sectorsPerCluster = 2;
    v.bytesPerCluster = 1024;
    v.firstDataSector = 40;
    v.clusterBase = 36;
    v.lastCluster = clusters + 1;
    // Entries 0 and 1 of every FAT are reserved, so the table needs two entries more than the data
    // clusters.
    const std::uint64_t entries = clusters + 2;
    // FAT12 takes 1.5 bytes per entry, rounded up, plus one byte so the 16-bit load of the last
    // entry stays inside the table. For 100 clusters that is 102 entries and (306 + 1) / 2 + 1 =
    // 154 bytes, against 204 for FAT16 and 408 for FAT32.
    v.fatBytes = static_cast<std::uint32_t>(kind == FsKind::fat12 ? (entries * 3 + 1) / 2 + 1
                                            : kind == FsKind::fat16 ? entries * 2
                                                                    : entries * 4);
    // The entry count is derived back from the byte size, so it matches whatever rounding was
    // applied: 154 * 2 / 3 = 102 for the FAT12 example.
    v.fatEntries = kind == FsKind::fat12 ? v.fatBytes * 2 / 3 : kind == FsKind::fat16 ? v.fatBytes / 2 : v.fatBytes / 4;
    v.fat = platform::PageMemory::allocate(v.fatBytes);
  }

  // Writes the raw FAT entry of `cluster` in the table's own width. Entries past the chain and the
  // volume's limits are not checked here.
  void link(std::uint32_t cluster, std::uint32_t value) {
    auto* table = reinterpret_cast<std::uint8_t*>(v.fat.data());
    switch (v.fsKind) {
      case FsKind::fat12: {
        // FAT12 entry n starts at byte n * 3 / 2, so entries 6 and 7 start at bytes 9 and 10 and
        // share byte 10.
        std::uint8_t* at = table + cluster * 3 / 2;
        std::uint16_t pair = loadLittleEndian<std::uint16_t>(at);
        // An odd entry fills the high 12 bits of the 16-bit pair and keeps the low nibble of the
        // even entry before it. An even entry fills the low 12 bits and keeps the high nibble of
        // the odd entry after it.
        pair = (cluster & 1) != 0 ? static_cast<std::uint16_t>((pair & 0x000F) | (value << 4))
                                  : static_cast<std::uint16_t>((pair & 0xF000) | (value & 0x0FFF));
        storeLittleEndian<std::uint16_t>(at, pair);
        break;
      }
      case FsKind::fat16:
        // FAT16 keeps only the low 16 bits of `value`.
        storeLittleEndian<std::uint16_t>(table + cluster * 2, static_cast<std::uint16_t>(value));
        break;
      // FAT32 and any other kind store all 32 bits, which lets the tests set the top four bits
      // that nextFatCluster must ignore.
      default:
        storeLittleEndian<std::uint32_t>(table + cluster * 4, value);
        break;
    }
  }

  // Links first..last into one chain ending with `end`.
  void chain(std::uint32_t first, std::uint32_t last, std::uint32_t end) {
    // For example, chain(10, 14, 0xFFFF) links 10->11->12->13->14 and ends at 14: five clusters.
    // With first == last only the end is written.
    for (std::uint32_t c = first; c < last; ++c) link(c, c + 1);
    link(last, end);
  }

  // Holds the geometry and FAT that the functions under test read; tests may change its fields
  // directly.
  MountedVolume v;
};

// Pairs a raw stored entry with the value nextFatCluster is expected to return for it.
struct EndMarkCase {
  FsKind kind;
  std::uint32_t stored;
  std::uint32_t next;
};

class EndMarkTest : public ::testing::TestWithParam<EndMarkCase> {};

TEST_P(EndMarkTest, NextClusterWidensEndMarksAndMasksFat32) {
  const EndMarkCase c = GetParam();
  ChainVolume volume(c.kind, 100);
  volume.link(7, c.stored);
  volume.link(8, 0x123);  // a neighbour, so FAT12's shared bytes matter
  EXPECT_EQ(nextFatCluster(volume.v, 7), c.next);
  EXPECT_EQ(nextFatCluster(volume.v, 8), 0x123u);
}

// FAT12 and FAT16 values up to 0xFF7 / 0xFFF7 come back unchanged, and values from 0xFF8 / 0xFFF8
// up come back as fatEndOfChain. The FAT32 value 0x0FFFFFF8 is expected unchanged. The name lambda
// builds names such as the kind plus "Stores" plus the hex value.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndMarkTest,
    ::testing::Values(EndMarkCase{FsKind::fat12, 9, 9}, EndMarkCase{FsKind::fat12, 0xFF7, 0xFF7},
                      EndMarkCase{FsKind::fat12, 0xFF8, fatEndOfChain}, EndMarkCase{FsKind::fat12, 0xFFF, fatEndOfChain},
                      EndMarkCase{FsKind::fat16, 0xFFF7, 0xFFF7}, EndMarkCase{FsKind::fat16, 0xFFF8, fatEndOfChain},
                      EndMarkCase{FsKind::fat32, 0x0FFFFFF8, 0x0FFFFFF8},
                      // The top four bits of a FAT32 entry are not part of it.
                      EndMarkCase{FsKind::fat32, 0xF0000009, 9}, EndMarkCase{FsKind::fat32, 0xFFFFFFFF, fatEndOfChain}),
    [](const auto& p) { return fsKindName(p.param.kind) + "Stores" + hexName(p.param.stored); });

// Cluster 102 lies past lastCluster 101, so the walk reports an end.
TEST(NextFatCluster, OutsideTheVolumeOrWithoutAFat) {
  ChainVolume volume(FsKind::fat16, 100);
  EXPECT_EQ(nextFatCluster(volume.v, 102), fatEndOfChain);
  // Without a FAT the chain is taken as contiguous, so cluster 50 leads to 51.
  volume.v.fat = {};
  EXPECT_EQ(nextFatCluster(volume.v, 50), 51u);
  // exFAT without a FAT has no chain to follow at all.
  volume.v.fsKind = FsKind::exfat;
  EXPECT_EQ(nextFatCluster(volume.v, 50), fatNoChain);
}

// The length is the chain's bytes plus 512 bytes of slack: 5 clusters * 1024 + 512 = 5632.
TEST(FatChainLength, CountsEachClusterOnceAndAddsTheSlack) {
  ChainVolume volume(FsKind::fat16, 100);
  volume.chain(10, 14, 0xFFFF);
  EXPECT_EQ(fatChainLength(volume.v, 10), 5u * 1024 + 512);
  // A start that is already an end mark gives an empty chain, so only the slack remains. A free
  // start (0) or one past the volume (200) gives 0 without slack.
  EXPECT_EQ(fatChainLength(volume.v, 0x0FFFFFF8), 512u);
  EXPECT_EQ(fatChainLength(volume.v, 0), 0u);
  EXPECT_EQ(fatChainLength(volume.v, 200), 0u);
}

// Cluster 14 points to a free entry instead of an end mark, which voids the whole chain.
TEST(FatChainLength, AFreeEntryInsideTheChainMakesItZero) {
  ChainVolume volume(FsKind::fat32, 100);
  volume.chain(10, 14, 0);
  EXPECT_EQ(fatChainLength(volume.v, 10), 0u);
}

struct LoopCase {
  std::uint32_t leadIn;  // clusters before the loop
  std::uint32_t loop;    // clusters in it
};

class ChainLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ChainLoopTest, ALoopEndsTheWalkAtTheFirstRepeat) {
  const LoopCase c = GetParam();
  // 70000 clusters leave room for the 60000-cluster lead-in and loop cases.
  ChainVolume volume(FsKind::fat32, 70000);
  const std::uint32_t start = 2;
  const std::uint32_t loopStart = start + c.leadIn;
  const std::uint32_t last = loopStart + c.loop - 1;
  // Links start..last in order and points last back to loopStart. For {3, 4} this gives
  // 2->3->4->5->6->7->8->5, and the expected length is (3 + 4) * 1024 + 512 = 7680. For {0, 1}
  // cluster 2 points to itself.
  volume.chain(start, last, loopStart);
  // The cluster count is widened to 64 bits before the multiply.
  EXPECT_EQ(fatChainLength(volume.v, start), std::uint64_t{c.leadIn + c.loop} * 1024 + 512);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainLoopTest,
                         ::testing::Values(LoopCase{0, 1}, LoopCase{0, 5}, LoopCase{1, 1}, LoopCase{3, 4},
                                           LoopCase{64, 7}, LoopCase{1, 60000}, LoopCase{60000, 3}),
                         [](const auto& p) {
                           return "LeadIn" + std::to_string(p.param.leadIn) + "Loop" + std::to_string(p.param.loop);
                         });

// Entries 6 and 7 share byte 10 of the FAT12 table, so writing 7 must keep 6's link intact for the
// walk to reach the loop. Three clusters plus slack make 3584.
TEST(FatChainLength, ALoopThroughFat12NeighboursIsFound) {
  ChainVolume volume(FsKind::fat12, 400);
  volume.link(5, 6);
  volume.link(6, 7);
  volume.link(7, 5);
  EXPECT_EQ(fatChainLength(volume.v, 5), 3u * 1024 + 512);
}

// The limit is in bytes and counts only whole clusters. From 10 the run 10..14 stops at the jump
// to 30. A 3072-byte limit allows 3 clusters, and 1023 bytes allows none. From 30 the run ends
// after 31, and 500 lies outside the volume.
TEST(ContiguousClusters, StopsAtAJumpAtAnEndAndAtTheLimit) {
  ChainVolume volume(FsKind::fat16, 100);
  volume.chain(10, 14, 30);
  volume.chain(30, 31, 0xFFFF);
  EXPECT_EQ(contiguousClusters(volume.v, 10, 1 << 20), 5u);
  EXPECT_EQ(contiguousClusters(volume.v, 10, 3 * 1024), 3u);
  EXPECT_EQ(contiguousClusters(volume.v, 10, 1023), 0u);
  EXPECT_EQ(contiguousClusters(volume.v, 30, 1 << 20), 2u);
  EXPECT_EQ(contiguousClusters(volume.v, 500, 1 << 20), 0u);
}

// With base 36 and two sectors per cluster, sector 40 maps to (40 - 36) / 2 = 2. Sector 45 maps to
// 9 / 2 = 4, rounding down. Sector 10 lies before the data area and gives 0. Cluster 4 maps back
// to 36 + 8 = 44, and cluster 102, past lastCluster, gives an empty result.
TEST(SectorToCluster, CountsFromTheClusterBase) {
  ChainVolume volume(FsKind::fat16, 100);
  EXPECT_EQ(sectorToCluster(volume.v, 40), 2u);
  EXPECT_EQ(sectorToCluster(volume.v, 45), 4u);
  EXPECT_EQ(sectorToCluster(volume.v, 10), 0u);
  EXPECT_EQ(clusterToSector(volume.v, 4), 44u);
  EXPECT_FALSE(clusterToSector(volume.v, 102));
}

// The unsigned base wraps below zero, yet the sums still come out right. Cluster 2 maps to base +
// 128 = 35, and cluster 3 to 99. Sector 100 maps to (100 - base) / 64 = 228 / 64 = 3, and cluster
// 1 has no sector.
TEST(SectorToCluster, AClusterBaseInFrontOfSectorZero) {
  // 64-sector clusters with the data area at 35: cluster 2 starts at 35,
  // cluster 0 would start at 35 - 128.
  MountedVolume v;
  v.fsKind = FsKind::fat12;
  v.sectorsPerCluster = 64;
  v.firstDataSector = 35;
  v.clusterBase = 35 - 128;  // wraps
  v.lastCluster = 100;
  EXPECT_TRUE(clusterBaseBelowZero(v));
  EXPECT_EQ(clusterToSector(v, 2), 35u);
  EXPECT_EQ(clusterToSector(v, 3), 99u);
  EXPECT_FALSE(clusterToSector(v, 1));
  EXPECT_EQ(sectorToCluster(v, 35), 2u);
  EXPECT_EQ(sectorToCluster(v, 100), 3u);
}

// --- Reading chains through the source. ---

class ChainReadTest : public ::testing::Test {
 protected:
  // Same geometry as ChainVolume with 100 clusters: 102 FAT16 entries in 204 bytes, and cluster n
  // at sector 36 + 2n. The disk and opener members are built before SetUp runs.
  void SetUp() override {
    resetDiskState();
    openFakeSource();
    MountedVolume& v = testDisk().volume;
    v.fsKind = FsKind::fat16;
    v.sectorsPerCluster = 2;
    v.bytesPerCluster = 1024;
    v.firstDataSector = 40;
    v.clusterBase = 36;
    v.lastCluster = 101;
    v.fatBytes = 204;
    v.fatEntries = 102;
    v.fat = platform::PageMemory::allocate(v.fatBytes);
  }
  void TearDown() override { resetDiskState(); }

  // Writes a FAT16 entry straight into the shared test volume's table.
  void link(std::uint32_t cluster, std::uint16_t value) {
    storeLittleEndian<std::uint16_t>(reinterpret_cast<std::uint8_t*>(testDisk().volume.fat.data()) + cluster * 2, value);
  }

  std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>(512);
  FakeOpener opener{disk};
};

// Cluster n starts at sector 36 + 2n, so 10 and 11 cover 56..59 and 20 and 21 cover 76..79. The
// buffer is prefilled with 0xCC, so the zero check proves that the 512 bytes after the 4096 chain
// bytes were written.
TEST_F(ChainReadTest, ReadsAFragmentedChainInOrderWithZerosAfterItsEnd) {
  // 10 -> 11 -> 20 -> 21 -> end: sectors 56..59 then 76..79.
  link(10, 11);
  link(11, 20);
  link(20, 21);
  link(21, 0xFFFF);
  std::vector<std::byte> buffer(4 * 1024 + 512, std::byte{0xCC});
  // A byte count of 0 reads the whole chain.
  ASSERT_EQ(readClusterChain(testDisk().volume, 10, buffer, 0), ReadOutcome::read);
  const std::uint64_t sectors[] = {56, 57, 58, 59, 76, 77, 78, 79};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(disk->holdsPattern(std::span<const std::byte>(buffer).subspan(i * 512, 512), sectors[i])) << i;
  }
  for (std::size_t i = 4096; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], std::byte{0}) << i;
}

TEST_F(ChainReadTest, APartOfAClusterIsCopiedFromItsFront) {
  link(10, 11);
  link(11, 0xFFFF);
  std::vector<std::byte> buffer(1024 + 300);
  // The read stops 300 bytes into cluster 11, whose first sector is 58.
  ASSERT_EQ(readClusterChain(testDisk().volume, 10, buffer, 1024 + 300), ReadOutcome::read);
  EXPECT_TRUE(disk->holdsPattern(std::span<const std::byte>(buffer).subspan(1024, 300), 58));
}

TEST_F(ChainReadTest, MoreBytesThanTheChainOrTheBufferHoldIsRefused) {
  link(10, 0xFFFF);
  std::vector<std::byte> buffer(4096);
  // 2048 bytes exceed the one-cluster chain.
  EXPECT_EQ(readClusterChain(testDisk().volume, 10, buffer, 2048), ReadOutcome::unreadable);
  std::vector<std::byte> small(1000);
  // A 1000-byte buffer cannot hold the 1024-byte chain.
  EXPECT_EQ(readClusterChain(testDisk().volume, 10, small, 0), ReadOutcome::unreadable);
}

TEST_F(ChainReadTest, ALoopingChainIsReadOnceAround) {
  link(10, 11);
  link(11, 10);
  std::vector<std::byte> buffer(2 * 1024 + 512);
  ASSERT_EQ(readClusterChain(testDisk().volume, 10, buffer, 0), ReadOutcome::read);
  // The second cluster read is 11, at sector 58; after it the walk stops instead of returning to
  // 10.
  EXPECT_TRUE(disk->holdsPattern(std::span<const std::byte>(buffer).subspan(1024, 512), 58));
}

TEST_F(ChainReadTest, ClusterReadsGoThroughTheVolumesGeometry) {
  std::vector<std::byte> buffer(3 * 1024);
  // Three clusters from cluster 5, which starts at 36 + 10 = 46.
  ASSERT_EQ(readClusters(testDisk().volume, 5, buffer, 3), ReadOutcome::read);
  EXPECT_TRUE(disk->holdsPattern(std::span<const std::byte>(buffer).first(512), 46));
  // 101 is the last cluster; 102 lies past it.
  EXPECT_EQ(readClusterSector(testDisk().volume, 101, buffer), ReadOutcome::read);
  EXPECT_EQ(readClusterSector(testDisk().volume, 102, buffer), ReadOutcome::unreadable);
  // Sector 46 is cluster 5's first sector, so marking it bad makes the cluster read fail.
  disk->badSectors = {46};
  EXPECT_EQ(readClusterSector(testDisk().volume, 5, buffer), ReadOutcome::unreadable);
}

}  // namespace
}  // namespace orvicel::test
