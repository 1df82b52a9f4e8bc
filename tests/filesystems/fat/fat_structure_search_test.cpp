// Volumes whose boot sector is gone: copies of the FAT16 and FAT32
// fixtures with a zeroed boot sector, mounted with the kind forced, find
// their FATs and root and list as the truth says; and the FAT32 boot
// sector whose FAT lies 2 sectors before the declared place.
#include "filesystems/fat/fat_structure_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/little_endian.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/mount.h"
#include "core/little_endian.h"
#include "disk/mounted_volume.h"
#include "tests/support/test_disk.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/filesystems/fat/fat_volume_walk.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

// Resets disk state on both sides, because each test mounts a volume or sets drive settings.
class FatStructureSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  // A copy of the fixture without its boot sector, mounted as `kind`.
  bool mountHeadless(const char* fixture, FsKind kind) {
    // Reads the fixture image, zeroes its first sector, writes the copy to the scratch folder and
    // mounts it with the FS kind forced. It returns whether the mount succeeded.
    std::vector<std::uint8_t> image = readFileBytes(fixtureImage(fixture));
    std::fill_n(image.begin(), 512, 0);
    const auto path = scratch / (std::string(fixture) + "-headless.img");
    EXPECT_TRUE(writeFileBytes(path, image));
    return mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(path)}, .kind = kind}).mounted;
  }

  ScratchFolder scratch{"fat-structure-search"};
};

// The settings force FAT16 with the cluster size the image was made with. They are passed by
// pointer to a local, so the pointer is cleared before the local goes out of scope.
TEST_F(FatStructureSearchTest, Fat16WithoutBootSectorFindsItsFatsAndRoot) {
  const TruthFacts facts = TruthFacts::load("fat16");
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = 0;
  settings.clusterSizeIndex = 2;  // 1 KiB, as the volume was made
  setCurrentDriveSettings(testDisk().volume, &settings);
  ASSERT_TRUE(mountHeadless("fat16", FsKind::fat16));
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::fat16);
  EXPECT_EQ(v.firstDataSector, facts.number("data_start_sector"));
  EXPECT_EQ(v.fatBytes, facts.number("fat_bytes"));
  // Clusters are numbered from 2, so clusters 2..lastCluster number lastCluster-1.
  EXPECT_EQ(v.lastCluster - 1, facts.number("cluster_count"));
  EXPECT_EQ(v.freeClusterCount, freeClustersInImage("fat16", facts));
  expectListingMatchesTruth("fat16");
  setCurrentDriveSettings(testDisk().volume, nullptr);
}

// The user's "use one of FAT" picks the copy a volume without its boot
// sector is read from (the copies are made to differ in their last byte);
// the data still begin behind the last copy.
TEST_F(FatStructureSearchTest, TheFatCopyTheUserChoosesIsTheOneRead) {
  struct Case {
    const char* fixture;
    std::uint8_t fileSystemIndex;
    std::uint8_t clusterSizeIndex;  // as the volume was made
  };
  // Each case gives the override index and the cluster-size index that fit the fixture.
  for (const Case& c : {Case{"fat16", 0, 2}, Case{"fat32", 1, 1}}) {
    const TruthFacts facts = TruthFacts::load(c.fixture);
    std::vector<std::uint8_t> image = readFileBytes(fixtureImage(c.fixture));
    // The reserved sector count is read from offset 14. The FAT size comes from 22 on FAT16 and
    // from 36 on FAT32, as in the standard boot sector layout.
    const std::size_t reserved = loadLittleEndian<std::uint16_t>(image.data() + 14);
    const std::size_t fatSectors = c.fileSystemIndex == 0 ? loadLittleEndian<std::uint16_t>(image.data() + 22)
                                                          : loadLittleEndian<std::uint32_t>(image.data() + 36);
    // The last byte of the first FAT copy is set to 0xA1 and that of the second to 0xA2, so the
    // loaded table shows which copy was read.
    const std::size_t lastByte = fatSectors * 512 - 1;
    image[reserved * 512 + lastByte] = 0xA1;
    image[(reserved + fatSectors) * 512 + lastByte] = 0xA2;
    // The boot sector and sectors 2, 6 and 12 are blanked, so the layout cannot be taken from
    // them.
    for (const std::size_t sector : {0, 2, 6, 12}) std::fill_n(image.begin() + sector * 512, 512, 0);
    const auto path = scratch / (std::string(c.fixture) + "-two-copies.img");
    ASSERT_TRUE(writeFileBytes(path, image));
    // Each pass selects one copy and expects its marker byte at lastByte of the loaded FAT.
    for (const auto& [fatCopy, expected] : {std::pair{0, 0xA1}, std::pair{1, 0xA2}}) {
      DriveSettings settings;
      settings.overrideFileSystem = 1;
      settings.fileSystemIndex = c.fileSystemIndex;
      settings.clusterSizeIndex = c.clusterSizeIndex;
      settings.fatCopy = static_cast<std::uint8_t>(fatCopy);
      setCurrentDriveSettings(testDisk().volume, &settings);
      ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(path)}}).mounted);
      const MountedVolume& v = testDisk().volume;
      EXPECT_EQ(v.fsKind, overrideKind(settings)) << c.fixture;
      // The data start stays the same whichever copy is read, because the data follow the last
      // copy.
      EXPECT_EQ(v.firstDataSector, facts.number("data_start_sector")) << c.fixture << " FAT" << fatCopy + 1;
      ASSERT_GE(v.fat.size(), fatSectors * 512);
      EXPECT_EQ(std::to_integer<int>(v.fat.data()[lastByte]), expected) << c.fixture << " FAT" << fatCopy + 1;
      setCurrentDriveSettings(testDisk().volume, nullptr);
    }
  }
}

// The disk is all zeros apart from six 0xFF bytes at sector 80. The search must fail (0) using
// fewer than 1000 reads on a disk of 40,000 sectors.
TEST_F(FatStructureSearchTest, ABlankFat16VolumeIsGivenUpWithoutReadingItToTheEnd) {
  constexpr std::uint64_t sectors = 40'000;
  auto disk = std::make_shared<FakeDisk>(sectors);
  std::fill(disk->bytes.begin(), disk->bytes.end(), std::byte{0});
  // The first entries of a FAT where a second copy may begin, zeros behind.
  std::fill_n(disk->bytes.begin() + 80 * 512, 6, std::byte{0xFF});
  FakeOpener opener(disk);
  openFakeSource();
  MountedVolume& volume = testDisk().volume;
  // No mount runs here, so the cluster size and volume size the search relies on are set by hand.
  volume.sectorsPerCluster = 2;
  volume.volumeSectors = sectors;
  // The read counter is sampled first so that only the search's own reads are counted.
  const int readsBefore = disk->reads.load();
  EXPECT_EQ(mountFat16WithoutBootSector(volume), 0);
  EXPECT_LT(disk->reads.load() - readsBefore, 1000) << "the search is bounded by the FAT's room, not the volume";
}

// No drive settings are used, unlike the FAT16 case: the cluster size is found by the search, and
// the root is expected at cluster 2.
TEST_F(FatStructureSearchTest, Fat32WithoutBootSectorFindsItsFatsAndRoot) {
  const TruthFacts facts = TruthFacts::load("fat32");
  ASSERT_TRUE(mountHeadless("fat32", FsKind::fat32));
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::fat32);
  EXPECT_EQ(v.bytesPerCluster, facts.number("cluster_size"));
  EXPECT_EQ(v.firstDataSector, facts.number("data_start_sector"));
  EXPECT_EQ(v.fatBytes, facts.number("fat_bytes"));
  EXPECT_EQ(v.rootCluster, 2u);
  EXPECT_EQ(v.freeClusterCount, freeClustersInImage("fat32", facts));
  expectListingMatchesTruth("fat32");
}

// The root cluster counts because it begins with the volume label. A text file's cluster fails,
// and so does a subfolder's cluster because it begins with ".".
TEST_F(FatStructureSearchTest, RootCandidateIsFolderDataNotTextNorASubfolder) {
  ASSERT_TRUE(mountFixture("fat32"));
  const auto listed = walkMountedVolume(noContentChecks());
  auto clusterOf = [&](std::string_view path) {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return e.path == path; });
    return found == listed.end() ? 0u : found->record.firstCluster.get();
  };
  EXPECT_EQ(isFatRootCandidate(testDisk().volume, testDisk().volume.rootCluster), 1);  // begins with the label
  EXPECT_EQ(isFatRootCandidate(testDisk().volume, clusterOf("/README.TXT")), 0);      // text
  EXPECT_EQ(isFatRootCandidate(testDisk().volume, clusterOf("/Documents")), 0);       // ". "
}

// correction starts at 9 to show the call overwrites it with 0 when the FAT is where the boot
// sector says. Raising the reserved count by 2 moves the declared FAT 2 sectors too late, giving 1
// with correction 2. A shift of 3 is not accepted.
TEST_F(FatStructureSearchTest, Fat32BootSectorWithItsFatTwoSectorsEarlierNeedsCorrection2) {
  ASSERT_TRUE(mountFixture("fat32"));
  std::array<std::uint8_t, 512> boot = testDisk().volume.bootSector;
  std::uint32_t correction = 9;
  EXPECT_EQ(isFat32BootSector(testDisk().volume, 0, boot, correction), 0);  // the FAT is where declared
  EXPECT_EQ(correction, 0u);
  const std::uint16_t reserved = loadLittleEndian<std::uint16_t>(boot.data() + 14);
  storeLittleEndian<std::uint16_t>(boot.data() + 14, static_cast<std::uint16_t>(reserved + 2));
  EXPECT_EQ(isFat32BootSector(testDisk().volume, 0, boot, correction), 1);
  EXPECT_EQ(correction, 2u);
  storeLittleEndian<std::uint16_t>(boot.data() + 14, static_cast<std::uint16_t>(reserved + 3));
  EXPECT_EQ(isFat32BootSector(testDisk().volume, 0, boot, correction), 0);
}

}  // namespace
}  // namespace orvicel::test
