// Rebuilding the boot sector of an NTFS volume from its MFT's first records.

#include "filesystems/ntfs/mft_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "disk/disk_source.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "tests/disk/partitions/memory_disk.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel::test {
namespace {

void put(MemoryDisk& disk, std::uint64_t sector, const std::vector<std::uint8_t>& bytes) {
  ASSERT_LE((sector + bytes.size() / disk.sectorBytes()) * disk.sectorBytes(), disk.bytes().size());
  std::copy(bytes.begin(), bytes.end(), disk.bytes().begin() + static_cast<std::ptrdiff_t>(sector * disk.sectorBytes()));
}

// mkntfs puts the MFT 16 KiB in, or at cluster 2 when clusters are larger;
// the volume is found there whatever its cluster and record sizes.
TEST(MftPlacement, FindsTheMftWhereMkntfsPutsIt) {
  struct Case {
    std::uint32_t clusterBytes;
    std::uint64_t mftCluster;
    std::uint32_t recordBytes;
    std::uint8_t clusterCode;
    std::uint8_t recordCode;
  };
  const Case cases[] = {
      {512, 32, 1024, 1, 2},      {2048, 8, 1024, 4, 0xF6},     {4096, 4, 1024, 8, 0xF6},
      {4096, 4, 4096, 8, 1},      {16384, 2, 1024, 32, 0xF6},   {65536, 2, 1024, 128, 0xF6},
      {1u << 21, 2, 4096, 0xF4, 0xF4},
  };
  for (const Case& c : cases) {
    const std::uint64_t start = 100;
    const std::uint64_t volumeClusters = 20'000;
    const std::uint64_t mftSector = start + c.mftCluster * c.clusterBytes / 512;
    MemoryDisk disk(mftSector + 128);
    put(disk, mftSector,
        mftFirstRecords({.mftCluster = c.mftCluster, .mirrorCluster = volumeClusters / 2, .clusterBytes = c.clusterBytes,
                         .bitmapBytes = volumeClusters / 8, .recordBytes = c.recordBytes}));
    std::vector<std::uint8_t> boot(512);
    ASSERT_TRUE(rebuildNtfsBootAtStart(disk, start, 0, noSector, boot)) << c.clusterBytes;
    const std::optional<NtfsBootGeometry> g = parseNtfsBootSector(boot);
    ASSERT_TRUE(g) << c.clusterBytes;
    EXPECT_EQ(boot[13], c.clusterCode);
    EXPECT_EQ(boot[64], c.recordCode);
    EXPECT_EQ(g->mftCluster, c.mftCluster);
    EXPECT_EQ(g->mftMirrCluster, volumeClusters / 2);
    EXPECT_EQ(g->recordBytes, c.recordBytes);
    EXPECT_EQ(g->volumeSectors, volumeClusters * (c.clusterBytes / 512));
    EXPECT_EQ(rebuildNtfsBootFromMft(disk, mftSector, 0, noSector, boot), start);
  }
}

// The bitmap rounds the clusters up to whole 8-byte words, which with large
// clusters reaches past the partition; $BadClus counts them exactly, and
// the partition held them and the backup boot sector behind (mkntfs on a
// partition of 28,672 sectors: 3,583 clusters of 4 KiB, or 223 of 64 KiB).
TEST(MftPlacement, TheSizeIsTheVolumesClustersAndItsBackupInWholeClusters) {
  struct Case {
    std::uint32_t clusterBytes;
    std::uint64_t bitmapBytes;
    std::uint64_t volumeClusters;  // 0: no $BadClus
    std::uint64_t sizeHint;
    std::uint64_t sectors;
  };
  const Case cases[] = {
      {4096, 448, 3583, 0, 28672},  {65536, 32, 223, 0, 28672},   {65536, 32, 0, 0, 32768},
      {4096, 448, 9000, 0, 28672},  // a $Bad longer than the bitmap: the bitmap
  };
  for (const Case& c : cases) {
    const std::uint64_t mftCluster = std::max<std::uint64_t>(16384, 2 * c.clusterBytes) / c.clusterBytes;
    const std::uint64_t mftSector = mftCluster * c.clusterBytes / 512;
    MemoryDisk disk(mftSector + 64);
    put(disk, mftSector,
        mftFirstRecords({.mftCluster = mftCluster, .mirrorCluster = 100, .clusterBytes = c.clusterBytes,
                         .bitmapBytes = c.bitmapBytes, .volumeClusters = c.volumeClusters}));
    std::vector<std::uint8_t> boot(512);
    ASSERT_EQ(rebuildNtfsBootFromMft(disk, mftSector, c.sizeHint, noSector, boot), 0u) << c.clusterBytes;
    EXPECT_EQ(parseNtfsBootSector(boot)->volumeSectors, c.sectors) << c.clusterBytes << " " << c.volumeClusters;
  }
}

// A mirror of large clusters copies more than the four records it keeps,
// $Bitmap's among them: met there, the records imply a volume that starts
// inside the real one, which the MFT where they place it gives away.
TEST(MftPlacement, TheMirrorsCopyImpliesNoVolumeOfItsOwn) {
  const std::uint64_t start = 2048;
  const MftStart layout{.mftCluster = 2, .mirrorCluster = 111, .clusterBytes = 65536, .bitmapBytes = 32,
                        .volumeClusters = 223};
  const std::vector<std::uint8_t> records = mftFirstRecords(layout);
  MemoryDisk disk(start + 224 * 128);
  put(disk, start + 2 * 128, records);
  put(disk, start + 111 * 128, records);
  std::vector<std::uint8_t> boot(512);
  EXPECT_EQ(rebuildNtfsBootFromMft(disk, start + 2 * 128, 0, noSector, boot), start);
  EXPECT_EQ(rebuildNtfsBootFromMft(disk, start + 111 * 128, 0, noSector, boot), std::nullopt);
}

// What must hold before a volume is rebuilt: each damage leaves the first
// records of an MFT that a volume at `start` cannot have.
TEST(MftPlacement, RefusesRecordsThatDoNotMakeAVolume) {
  const std::uint64_t start = 64;
  const std::uint64_t mftSector = start + 32;  // 16 KiB in
  const MftStart sound{.mftCluster = 4, .mirrorCluster = 1000, .clusterBytes = 4096, .bitmapBytes = 256};
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>& records);
  };
  const Case cases[] = {
      {"the runs place the MFT at another cluster",
       [](std::vector<std::uint8_t>& r) {
         r = mftFirstRecords({.mftCluster = 5, .mirrorCluster = 1000, .clusterBytes = 4096, .bitmapBytes = 256});
       }},
      {"the MFT at cluster 0",
       [](std::vector<std::uint8_t>& r) {
         r = mftFirstRecords({.mftCluster = 0, .mirrorCluster = 1000, .clusterBytes = 4096, .bitmapBytes = 256});
       }},
      {"no $Bitmap", [](std::vector<std::uint8_t>& r) { std::fill(r.begin() + 6 * 1024, r.end(), 0); }},
      {"an empty bitmap",
       [](std::vector<std::uint8_t>& r) {
         r = mftFirstRecords({.mftCluster = 4, .mirrorCluster = 1000, .clusterBytes = 4096, .bitmapBytes = 0});
       }},
      {"a record size of 300", [](std::vector<std::uint8_t>& r) { r[0x1C] = 0x2C; r[0x1D] = 0x01; }},
      {"record 0's update sequence past its first block", [](std::vector<std::uint8_t>& r) { r[4] = 0xF0; r[5] = 0x03; }},
      {"record 0 is not $MFT", [](std::vector<std::uint8_t>& r) { std::fill(r.begin(), r.begin() + 1024, 0); }},
      {"a cluster size the runs and the allocation disagree on",
       [](std::vector<std::uint8_t>& r) {
         r = mftFirstRecords({.mftCluster = 4, .mirrorCluster = 1000, .clusterBytes = 3000, .bitmapBytes = 256});
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> records = mftFirstRecords(sound);
    c.damage(records);
    MemoryDisk disk(mftSector + 64);
    put(disk, mftSector, records);
    std::vector<std::uint8_t> boot(512);
    EXPECT_FALSE(rebuildNtfsBootAtStart(disk, start, 0, noSector, boot)) << c.what;
  }
  MemoryDisk disk(mftSector + 64);
  put(disk, mftSector, mftFirstRecords(sound));
  std::vector<std::uint8_t> boot(512);
  EXPECT_TRUE(rebuildNtfsBootAtStart(disk, start, 0, noSector, boot)) << "the sound records";
  EXPECT_FALSE(rebuildNtfsBootAtStart(disk, start + 8, 0, noSector, boot)) << "another start";
  EXPECT_FALSE(rebuildNtfsBootAtStart(disk, start, 0, start + 100, boot)) << "a volume that ends before its mirror";
}

}  // namespace
}  // namespace orvicel::test
