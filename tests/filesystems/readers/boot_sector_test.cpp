// Boot-sector parsing: what a damaged or hostile field does to the
// geometry. Each case starts from a sane boot sector and breaks one thing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "core/little_endian.h"
#include "disk/boot_sector.h"
#include "disk/file_system_opener.h"
#include "filesystems/exfat/exfat_boot_sector.h"
#include "filesystems/fat/fat_boot_sector.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using Sector = std::array<std::uint8_t, 512>;

// Writes the value little-endian at a byte offset, the order in which the parsers read each field.
template <typename T>
void put(Sector& s, std::size_t offset, T value) {
  storeLittleEndian<T>(s.data() + offset, value);
}

// FAT16: 512-byte sectors, 4 per cluster, 1 reserved, 2 FATs of 32
// sectors, 512 root entries, 16384 sectors.
Sector fat16Sector() {
  Sector s{};
  put<std::uint16_t>(s, 11, 512);
  s[13] = 4;
  put<std::uint16_t>(s, 14, 1);
  s[16] = 2;
  put<std::uint16_t>(s, 17, 512);
  put<std::uint16_t>(s, 19, 16384);
  put<std::uint16_t>(s, 22, 32);
  std::memcpy(s.data() + 54, "FAT16   ", 8);
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

// FAT32 with 512-byte sectors, 8 per cluster, 32 reserved sectors, 2 FATs of 1,024 sectors, 1 Mi
// sectors in all, and the root folder at cluster 2.
Sector fat32Sector() {
  Sector s{};
  put<std::uint16_t>(s, 11, 512);
  s[13] = 8;
  put<std::uint16_t>(s, 14, 32);
  s[16] = 2;
  put<std::uint32_t>(s, 32, 1 << 20);
  put<std::uint32_t>(s, 36, 1024);
  put<std::uint32_t>(s, 44, 2);
  std::memcpy(s.data() + 82, "FAT32   ", 8);
  return s;
}

Sector exfatSector() {
  // exFAT with a 16,384-sector volume, one FAT of 64 sectors at 2,048, and the root folder at
  // cluster 9. The heap holds 6,144 two-sector clusters at 4,096 and ends exactly at the volume's
  // end (4,096 + 6,144 × 2 = 16,384). The shift bytes give 2^9 = 512-byte sectors and 2^1 sectors
  // per cluster.
  Sector s{};
  std::memcpy(s.data() + 3, "EXFAT   ", 8);
  put<std::uint64_t>(s, 0x48, 16384);
  put<std::uint32_t>(s, 0x50, 2048);
  put<std::uint32_t>(s, 0x54, 64);
  put<std::uint32_t>(s, 0x58, 4096);
  put<std::uint32_t>(s, 0x5C, 6144);
  put<std::uint32_t>(s, 0x60, 9);
  s[0x6C] = 9;
  s[0x6D] = 1;
  s[0x6E] = 1;
  return s;
}

Sector ntfsSector() {
  // NTFS with 512-byte sectors, 8 per cluster, 32,767 sectors, the MFT at cluster 4 and its mirror
  // at 2047.
  Sector s{};
  std::memcpy(s.data() + 3, "NTFS    ", 8);
  put<std::uint16_t>(s, 11, 512);
  s[13] = 8;
  put<std::uint64_t>(s, 40, 32767);
  put<std::uint64_t>(s, 48, 4);
  put<std::uint64_t>(s, 56, 2047);
  s[64] = 0xF6;  // -10: 1 KiB records
  return s;
}

TEST(BootSectorKind, TheFirstSignatureInTheFixedOrderWins) {
  Sector both = exfatSector();
  // The sector now carries both an exFAT and a FAT32 signature; exFAT is checked first and wins.
  std::memcpy(both.data() + 82, "FAT32", 5);
  EXPECT_EQ(bootSectorKind(both), FsKind::exfat);
  Sector fat12 = fat16Sector();
  std::memcpy(fat12.data() + 54, "FAT12", 5);
  EXPECT_EQ(bootSectorKind(fat12), FsKind::fat12);
  EXPECT_EQ(bootSectorKind(ntfsSector()), FsKind::ntfs);
  // An all-zero sector names nothing. A 100-byte span is too short to name anything, even when it
  // starts with a sane NTFS sector.
  EXPECT_EQ(bootSectorKind(Sector{}), FsKind::none);
  EXPECT_EQ(bootSectorKind(std::span<const std::uint8_t>(ntfsSector().data(), 100)), FsKind::none);
}

TEST(FatBootSector, SaneGeometry) {
  const auto g = parseFatBootSector(fat16Sector(), FsKind::fat16);
  ASSERT_TRUE(g);
  // One reserved sector puts the first FAT at 1 and the second at 1 + 32 = 33.
  EXPECT_EQ(g->fatStart, 33u);  // the second copy
  // Two FATs of 32 sectors after one reserved sector: 1 + 64 = 65.
  EXPECT_EQ(g->rootDirSector, 65u);
  // 512 root entries of 32 bytes fill 32 sectors: 65 + 32 = 97.
  EXPECT_EQ(g->firstDataSector, 97u);
  // The data area holds (16384 - 97) / 4 = 4071 whole clusters; numbered from 2, the last is 4072.
  EXPECT_EQ(g->lastCluster, (16384u - 97) / 4 + 1);
  // 32 sectors of 512 bytes hold 8192 entries of 16 bits.
  EXPECT_EQ(g->fatEntries, 32u * 512 / 2);
}

// One way to damage a sane sector, with a name for the test and a kind. Only the FAT suite reads
// the kind, to pick the base sector and the parse mode.
struct Breakage {
  const char* name;
  FsKind kind;
  std::function<void(Sector&)> breakIt;
};

class FatBreakageTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(FatBreakageTest, IsRefused) {
  const Breakage& b = GetParam();
  Sector s = b.kind == FsKind::fat32 ? fat32Sector() : fat16Sector();
  b.breakIt(s);
  EXPECT_FALSE(parseFatBootSector(s, b.kind));
}

// Each case breaks one field. A 60-sector volume ends before the root folder at 65, and a
// 99-sector one leaves only 2 sectors after the data start at 97, less than one 4-sector cluster.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatBreakageTest,
    ::testing::Values(
        Breakage{"ZeroSectorSize", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 11, 0); }},
        Breakage{"OddSectorSize", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 11, 520); }},
        Breakage{"HugeSectorSize", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 11, 8192); }},
        Breakage{"ZeroClusterSize", FsKind::fat16, [](Sector& s) { s[13] = 0; }},
        Breakage{"ClusterSizeNotAPowerOfTwo", FsKind::fat16, [](Sector& s) { s[13] = 3; }},
        Breakage{"NoReservedSector", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 14, 0); }},
        Breakage{"NoFat", FsKind::fat16, [](Sector& s) { s[16] = 0; }},
        Breakage{"ZeroFatSize", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 22, 0); }},
        Breakage{"FatsBeyondTheVolume", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 19, 60); }},
        Breakage{"NoRoomForOneCluster", FsKind::fat16, [](Sector& s) { put<std::uint16_t>(s, 19, 99); }},
        Breakage{"Fat32RootClusterBeyondTheVolume", FsKind::fat32,
                 [](Sector& s) { put<std::uint32_t>(s, 44, 0x0FFFFFF0); }},
        Breakage{"Fat32RootClusterZero", FsKind::fat32, [](Sector& s) { put<std::uint32_t>(s, 44, 0); }},
        Breakage{"Fat32FatLargerThanAnyFat", FsKind::fat32,
                 [](Sector& s) {
                   // The FATs take 32 + 2 × 0x400000 sectors, well inside the 0x7FFFFFFF-sector
                   // volume, so only the FAT's size can cause the refusal.
                   put<std::uint32_t>(s, 36, 0x00400000);
                   put<std::uint32_t>(s, 32, 0x7FFFFFFF);
                 }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FatBootSector, TheLastClusterNeverExceedsTheFatsEntries) {
  Sector s = fat16Sector();
  put<std::uint16_t>(s, 22, 1);  // a FAT of 256 entries for ~4000 clusters
  const auto g = parseFatBootSector(s, FsKind::fat16);
  ASSERT_TRUE(g);
  // A 1-sector FAT holds 256 entries, 0 to 255, so lastCluster stops at 255 although the data area
  // holds far more clusters.
  EXPECT_EQ(g->lastCluster, 255u);
}

TEST(FatBootSector, Fat12HasTwoEntriesInThreeBytes) {
  Sector s = fat16Sector();
  put<std::uint16_t>(s, 22, 9);
  const auto g = parseFatBootSector(s, FsKind::fat12);
  ASSERT_TRUE(g);
  // Nine sectors are 4608 bytes, and 12-bit entries pack two into three bytes: 3072 entries.
  EXPECT_EQ(g->fatEntries, 9u * 512 * 2 / 3);
  // The cap at 0xFF6 holds whatever the data area would allow.
  EXPECT_LE(g->lastCluster, 0xFF6u);
}

TEST(FatBootSector, TheRootFolderRoundsUpToWholeSectors) {
  Sector s = fat16Sector();
  put<std::uint16_t>(s, 17, 17);  // 544 bytes
  const auto g = parseFatBootSector(s, FsKind::fat16);
  ASSERT_TRUE(g);
  // 544 bytes round up to 2 sectors of 512.
  EXPECT_EQ(g->firstDataSector - g->rootDirSector, 2u);
}

TEST(ExfatBootSector, TakesItsClusterCountFromTheBootSector) {
  Sector s = exfatSector();
  put<std::uint64_t>(s, 0x48, 1 << 20);  // a volume far larger than its heap
  const auto g = parseExfatBootSector(s);
  ASSERT_TRUE(g);
  // The cluster count of 6144 puts the last cluster at 6144 + 1; the larger volume length adds no
  // clusters.
  EXPECT_EQ(g->lastCluster, 6145u);
  // A cluster shift of 1 gives 2 sectors per cluster.
  EXPECT_EQ(g->sectorsPerCluster, 2u);
  EXPECT_EQ(g->fatStart, 2048u);
}

class ExfatBreakageTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(ExfatBreakageTest, IsRefused) {
  Sector s = exfatSector();
  GetParam().breakIt(s);
  EXPECT_FALSE(parseExfatBootSector(s));
}

// A heap at 2100 starts inside the FAT, which ends at 2048 + 64 = 2112. 7000 clusters of 2 sectors
// run past the volume, and root cluster 6146 lies past the last cluster, 6145.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExfatBreakageTest,
    ::testing::Values(
        Breakage{"SectorShiftTooSmall", FsKind::exfat, [](Sector& s) { s[0x6C] = 0; }},
        Breakage{"SectorShiftTooLarge", FsKind::exfat, [](Sector& s) { s[0x6C] = 13; }},
        Breakage{"ClusterShiftTooLarge", FsKind::exfat, [](Sector& s) { s[0x6D] = 17; }},
        Breakage{"ShiftBeyondAWord", FsKind::exfat, [](Sector& s) { s[0x6D] = 200; }},
        Breakage{"NoFat", FsKind::exfat, [](Sector& s) { s[0x6E] = 0; }},
        Breakage{"HeapInsideTheFat", FsKind::exfat, [](Sector& s) { put<std::uint32_t>(s, 0x58, 2100); }},
        Breakage{"HeapBeyondTheVolume", FsKind::exfat, [](Sector& s) { put<std::uint32_t>(s, 0x5C, 7000); }},
        Breakage{"NoClusters", FsKind::exfat, [](Sector& s) { put<std::uint32_t>(s, 0x5C, 0); }},
        Breakage{"RootBeyondTheHeap", FsKind::exfat, [](Sector& s) { put<std::uint32_t>(s, 0x60, 6146); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ExfatBootSector, ASmallFatCapsTheLastCluster) {
  Sector s = exfatSector();
  put<std::uint32_t>(s, 0x54, 2);  // 256 entries
  const auto g = parseExfatBootSector(s);
  ASSERT_TRUE(g);
  // 256 entries, numbered 0 to 255, cap lastCluster at 255.
  EXPECT_EQ(g->lastCluster, 255u);
}

TEST(NtfsBootSector, SaneGeometry) {
  const auto g = parseNtfsBootSector(ntfsSector());
  ASSERT_TRUE(g);
  // 32767 sectors hold 4095 whole clusters of 8; numbered from 0, the last is 4094.
  EXPECT_EQ(g->lastCluster, 32767u / 8 - 1);
  EXPECT_EQ(g->recordBytes, 1024u);
  EXPECT_EQ(g->recordSectors, 2u);
  // Each 4096-byte cluster holds four 1024-byte records.
  EXPECT_EQ(g->recordsPerCluster, 4u);
}

TEST(NtfsBootSector, RecordSizeInClustersAndBigClusters) {
  Sector s = ntfsSector();
  s[13] = 1;
  // A positive value counts clusters: 2 × 512 = 1024-byte records. Because a record is larger than
  // a cluster, recordsPerCluster is 0.
  s[64] = 2;  // two 512-byte clusters
  auto g = parseNtfsBootSector(s);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->recordBytes, 1024u);
  EXPECT_EQ(g->recordsPerCluster, 0u);
  s[13] = 0xF7;  // 2^9 sectors: 256 KiB clusters
  // 1 Mi sectors make 2048 such clusters, so the mirror at 2047 is still inside the volume.
  put<std::uint64_t>(s, 40, 1 << 20);
  s[64] = 0xF6;
  g = parseNtfsBootSector(s);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->sectorsPerCluster, 512u);
}

class NtfsBreakageTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(NtfsBreakageTest, IsRefused) {
  Sector s = ntfsSector();
  GetParam().breakIt(s);
  EXPECT_FALSE(parseNtfsBootSector(s));
}

// NoClusters leaves 7 sectors, less than one 8-sector cluster, and an MFT at 5000 lies past
// cluster 4094.
INSTANTIATE_TEST_SUITE_P(
    Cases, NtfsBreakageTest,
    ::testing::Values(
        Breakage{"ZeroSectorSize", FsKind::ntfs, [](Sector& s) { put<std::uint16_t>(s, 11, 0); }},
        Breakage{"ZeroClusterSize", FsKind::ntfs, [](Sector& s) { s[13] = 0; }},
        Breakage{"ClusterShiftTooLarge", FsKind::ntfs, [](Sector& s) { s[13] = 0x81; }},
        Breakage{"ClusterNotAPowerOfTwo", FsKind::ntfs, [](Sector& s) { s[13] = 6; }},
        Breakage{"NoClusters", FsKind::ntfs, [](Sector& s) { put<std::uint64_t>(s, 40, 7); }},
        Breakage{"MftBeyondTheVolume", FsKind::ntfs, [](Sector& s) { put<std::uint64_t>(s, 48, 5000); }},
        Breakage{"RecordShiftOutOfRange", FsKind::ntfs, [](Sector& s) { s[64] = 0x80; }},
        Breakage{"ZeroRecord", FsKind::ntfs, [](Sector& s) { s[64] = 0; }},
        Breakage{"RecordSmallerThanASector", FsKind::ntfs, [](Sector& s) {
          // 4096-byte sectors, one per cluster, with 1024-byte records: each record is smaller
          // than one sector.
          put<std::uint16_t>(s, 11, 4096);
          s[13] = 1;
          s[64] = 0xF6;
        }}),
    [](const auto& p) { return std::string(p.param.name); });

// One row: a volume's sector count, kind and sector size, and the sectors per cluster expected for
// it.
struct DefaultCase {
  std::uint64_t sectors;
  FsKind kind;
  std::uint32_t sectorBytes;
  std::uint32_t expected;
};

class DefaultClusterTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultClusterTest, FollowsTheFormatsTable) {
  const DefaultCase c = GetParam();
  EXPECT_EQ(defaultSectorsPerCluster(c.sectors, c.kind, c.sectorBytes), c.expected);
}

// MiB counts 512-byte sectors, so with 4096-byte sectors the same count stands for eight times as
// many bytes.
constexpr std::uint64_t MiB = 2048;  // 512-byte sectors
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultClusterTest,
    ::testing::Values(DefaultCase{MiB, FsKind::fat12, 512, 8}, DefaultCase{127 * MiB, FsKind::fat16, 512, 4},
                      DefaultCase{128 * MiB, FsKind::fat16, 512, 8}, DefaultCase{4096 * MiB, FsKind::fat16, 512, 128},
                      DefaultCase{63 * MiB, FsKind::fat32, 512, 1}, DefaultCase{8191 * MiB, FsKind::fat32, 512, 8},
                      DefaultCase{8192 * MiB, FsKind::fat32, 512, 32},
                      // Thresholds are bytes: 2 Mi sectors are 1 GiB of 512 bytes, 8 GiB of 4 KiB.
                      DefaultCase{1 << 21, FsKind::fat32, 512, 8}, DefaultCase{1 << 21, FsKind::fat32, 4096, 32},
                      DefaultCase{1 << 30, FsKind::ntfs, 512, 8}, DefaultCase{1 << 30, FsKind::ntfs, 4096, 1},
                      DefaultCase{std::uint64_t{40} << 31, FsKind::ntfs, 512, 32},
                      DefaultCase{~std::uint64_t{0}, FsKind::ntfs, 4096, 16}, DefaultCase{MiB, FsKind::exfat, 512, 1}),
    [](const auto& p) {
      // The 1 << 21 and 1 << 30 rows repeat a kind and sector count with two sector sizes, so the
      // sector size is part of the name to keep names distinct.
      return test::fsKindName(p.param.kind) + "With" + std::to_string(p.param.sectors) + "SectorsOf" +
             std::to_string(p.param.sectorBytes);
    });

}  // namespace
}  // namespace orvicel
