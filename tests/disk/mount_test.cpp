// Mounting the fixture images: the geometry against the facts their makers
// recorded (and free clusters counted from the image's own bytes), the
// partitions of the MBR and GPT disks, damaged copies that mount through
// their backup boot sectors, and the rules of detection and overrides.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/file_system_opener.h"
#include "disk/mount.h"
#include "core/little_endian.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_volume_open.h"
#include "filesystems/fat/fat_chain.h"
#include "filesystems/fat/fat_volume_open.h"
#include "filesystems/ntfs/ntfs_volume_open.h"
#include "tests/support/test_disk.h"
#include "tests/disk/fake_device.h"
#include "tests/disk/truth_facts.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reader_table.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Mounts a whole image file on the shared test disk with errors shown, and reports only whether
// the mount succeeded. By default the kind is detected and the tables are loaded.
bool mountImage(const std::filesystem::path& image, MountLoad load = MountLoad::tables,
               FsKind request = FsKind::detect) {
  return mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(image)}, .kind = request, .load = load, .showErrors = true}).mounted;
}

class MountTest : public ::testing::Test {
 protected:
  // Resetting both before and after keeps a source or setting left by one test from reaching the
  // next.
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  // Collects what the mount reports: kinds mounted, messages, showings of existing files and
  // blocking changes.
  RecordingEvents events;
  // Declared after events, so it is built after the recorder and destroyed before it.
  ScopedEvents scopedEvents{events};
};

// Checks the mounted FAT volume against its truth facts.
void expectFatGeometry(const TruthFacts& facts, FsKind kind) {
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, kind);
  EXPECT_EQ(v.bytesPerCluster, facts.number("cluster_size"));
  EXPECT_EQ(v.firstDataSector, facts.number("data_start_sector"));
  // Clusters are numbered from 2, so a volume of 1000 clusters has lastCluster 1001.
  EXPECT_EQ(v.lastCluster - 1, facts.number("cluster_count"));
  EXPECT_EQ(v.fatBytes, facts.number("fat_bytes"));
  EXPECT_EQ(v.volumeSectors, facts.number("total_sectors"));
  EXPECT_EQ(v.lastSector, facts.number("total_sectors") - 1);
  EXPECT_GT(v.fatEntries, v.lastCluster);
  // Length of one FAT copy in sectors. The root region or root cluster follows the reserved
  // sectors and all copies.
  const std::uint64_t fatSectors = facts.number("fat_bytes") / facts.number("sector_size");
  if (kind == FsKind::fat32) {
    EXPECT_EQ(v.rootCluster, 2u);
    EXPECT_EQ(v.rootDirSector, facts.number("reserved_sectors") + facts.number("fats") * fatSectors);
  } else {
    EXPECT_EQ(v.rootCluster, 1u);
    EXPECT_EQ(v.rootDirSector, facts.number("reserved_sectors") + facts.number("fats") * fatSectors);
    // The fixed root takes 32 bytes per entry: for example, 512 entries make 16384 bytes, which is
    // 32 sectors of 512.
    EXPECT_EQ(v.firstDataSector - v.rootDirSector, facts.number("root_entries") * 32 / facts.number("sector_size"));
  }
  EXPECT_EQ(sectorToCluster(v, v.firstDataSector), 2u);
  EXPECT_FALSE(v.fat.empty());
  EXPECT_EQ(v.allocationMap.byteSize(), v.allocationMapBytes);
  // The allocation map has at least one byte for every two clusters.
  EXPECT_GE(v.allocationMapBytes * 2, v.lastCluster + 1);
}

struct FatFixture {
  const char* name;
  FsKind kind;
};

class FatFixtureTest : public MountTest, public ::testing::WithParamInterface<FatFixture> {};

TEST_P(FatFixtureTest, MountsWithTheGeometryOfItsMaker) {
  const FatFixture f = GetParam();
  ASSERT_TRUE(mountImage(fixtureImage(f.name)));
  expectFatGeometry(TruthFacts::load(f.name), f.kind);
  // The free count is computed independently from the image's own FAT bytes, not taken from the
  // mount.
  EXPECT_EQ(testDisk().volume.freeClusterCount, freeClustersInImage(f.name, TruthFacts::load(f.name)));
  EXPECT_EQ(events.mounted, (std::vector<FsKind>{f.kind}));
  // Without a repair request, an image opens read-only.
  EXPECT_EQ(testDisk().source.diskSourceInfo().access, platform::DeviceAccess::readOnly);
}

INSTANTIATE_TEST_SUITE_P(Images, FatFixtureTest,
                         ::testing::Values(FatFixture{"fat12", FsKind::fat12}, FatFixture{"fat16", FsKind::fat16},
                                           FatFixture{"fat32", FsKind::fat32}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MountTest, Fat12HasThreeEntriesInEveryTwoBytesFromItsOwnCopy) {
  ASSERT_TRUE(mountImage(fixtureImage("fat12")));
  const MountedVolume& v = testDisk().volume;
  // 4608 * 2 / 3 gives 3072, the ratio of two 12-bit entries to three bytes.
  EXPECT_EQ(v.fatEntries, 4608u * 2 / 3);
  // The media byte sits in entry 0 of both copies: 0xFF0 for a floppy.
  EXPECT_EQ(fatEntry(v, 0), 0xFF0u);
}

void expectExfatGeometry(const TruthFacts& facts) {
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::exfat);
  EXPECT_EQ(v.bytesPerCluster, facts.number("cluster_size"));
  EXPECT_EQ(v.firstDataSector, facts.number("cluster_heap_offset"));
  // exFAT's heap starts at cluster 2, so N clusters end at N + 1.
  EXPECT_EQ(v.lastCluster, facts.number("cluster_count") + 1);
  EXPECT_EQ(v.rootCluster, facts.number("root_cluster"));
  // For example, a root at cluster 4 with 8 sectors per cluster lies 16 sectors into the heap.
  EXPECT_EQ(v.rootDirSector,
            facts.number("cluster_heap_offset") + (facts.number("root_cluster") - 2) * v.sectorsPerCluster);
  EXPECT_EQ(v.fatBytes, facts.number("fat_sectors") * facts.number("sector_size"));
  EXPECT_EQ(v.volumeSectors, facts.number("total_sectors"));
  // One bit per cluster, rounded up to whole bytes: 1000 clusters need 125 bytes, and 1001 need
  // 126.
  EXPECT_EQ(v.allocationBitmapBytes, (facts.number("cluster_count") + 7) / 8);
  // The buffer holds every whole sector read into it.
  EXPECT_GE(v.allocationBitmap.size(), (v.allocationBitmapBytes + 511) / 512 * 512);
}

TEST_F(MountTest, ExfatMountsWithItsClusterCountAndBitmap) {
  ASSERT_TRUE(mountImage(fixtureImage("exfat")));
  expectExfatGeometry(TruthFacts::load("exfat"));
  EXPECT_EQ(testDisk().volume.freeClusterCount, freeClustersInImage("exfat", TruthFacts::load("exfat")));
}

TEST_F(MountTest, NtfsMountsWithItsBootSectorGeometry) {
  ASSERT_TRUE(mountImage(fixtureImage("ntfs")));
  const TruthFacts facts = TruthFacts::load("ntfs");
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::ntfs);
  EXPECT_EQ(v.bytesPerCluster, facts.number("cluster_size"));
  // NTFS numbers clusters from 0, so the last one is the count minus one.
  EXPECT_EQ(v.lastCluster + 1, facts.number("cluster_count"));
  EXPECT_EQ(v.mftCluster, facts.number("mft_cluster"));
  EXPECT_EQ(v.mftMirrCluster, facts.number("mftmirr_cluster"));
  EXPECT_EQ(v.mftRecordBytes, facts.number("mft_record_size"));
  EXPECT_EQ(v.mftRecordSectors, facts.number("mft_record_size") / 512);
  EXPECT_EQ(v.mftRecordsPerCluster, facts.number("cluster_size") / facts.number("mft_record_size"));
  EXPECT_EQ(v.firstDataSector, 2u);
  EXPECT_EQ(v.clusterBase, 0u);
  // The volume is whole clusters: 1000 clusters of 8 sectors end at sector 7999.
  EXPECT_EQ(v.lastSector, facts.number("cluster_count") * v.sectorsPerCluster - 1);
  // For example, 1000 clusters give a map of 501 bytes.
  EXPECT_EQ(v.allocationMapBytes, (v.lastCluster + 1) / 2 + 1);
  // $MFT's own record, as stored on the volume.
  ASSERT_FALSE(v.mftRecords[0].empty());
  EXPECT_EQ(std::memcmp(v.mftRecords[0].data(), "FILE", 4), 0);
  EXPECT_EQ(events.duplicateBlocking.back(), true);
}

TEST_F(MountTest, KindOnlyRecognisesAndAllocatesNothing) {
  // kindOnly stops once the kind is known: no FAT, no allocation map and no cluster size.
  ASSERT_TRUE(mountImage(fixtureImage("fat16"), MountLoad::kindOnly));
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::fat16);
  EXPECT_TRUE(v.fat.empty());
  EXPECT_EQ(v.allocationMap.byteSize(), 0u);
  EXPECT_EQ(v.sectorsPerCluster, 0u);
}

// --- The partitions of the disk fixtures. ---

struct DiskFixture {
  const char* name;
  std::size_t fileSystems;  // partitions with a file system
};

class DiskFixtureTest : public MountTest, public ::testing::WithParamInterface<DiskFixture> {};

TEST_P(DiskFixtureTest, EveryPartitionMountsWithItsGeometry) {
  const DiskFixture d = GetParam();
  std::size_t checked = 0;
  // Only rows with a file system are mounted, each as a partition given by its start and length.
  // The maker's recorded hidden sectors must match the start.
  for (const PartitionRow& row : partitionRows(d.name)) {
    if (row.fs == "-") continue;
    SCOPED_TRACE(row.index);
    VolumeTarget target;
    target.imagePath = toUtf16(fixtureImage(d.name));
    target.startSector = row.startSector;
    target.sectorCount = row.sectorCount;
    ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
    const TruthFacts facts = TruthFacts::load(d.name, "p" + std::to_string(row.index));
    EXPECT_EQ(testDisk().source.partitionBase(), row.startSector);
    EXPECT_EQ(facts.number("hidden_sectors"), row.startSector);
    EXPECT_EQ(testDisk().volume.lastSector, row.sectorCount - 1);
    if (row.fs == "ntfs") {
      EXPECT_EQ(target.fsKind, FsKind::ntfs);
      EXPECT_EQ(testDisk().volume.lastCluster + 1, facts.number("cluster_count"));
      EXPECT_EQ(testDisk().volume.mftCluster, facts.number("mft_cluster"));
      EXPECT_EQ(testDisk().volume.mftMirrCluster, facts.number("mftmirr_cluster"));
      // Integer division of a 512-byte cluster by a 1024-byte record gives 0.
      EXPECT_EQ(testDisk().volume.mftRecordsPerCluster, 0u) << "a 1 KiB record spans two 512-byte clusters";
      ++checked;
      continue;
    }
    // Any row that is neither fat12 nor fat16 is taken as fat32.
    const FsKind kind = row.fs == "fat12" ? FsKind::fat12 : row.fs == "fat16" ? FsKind::fat16 : FsKind::fat32;
    EXPECT_EQ(target.fsKind, kind);
    const MountedVolume& v = testDisk().volume;
    EXPECT_EQ(v.firstDataSector, facts.number("data_start_sector"));
    EXPECT_EQ(v.lastCluster - 1, facts.number("cluster_count"));
    EXPECT_EQ(v.bytesPerCluster, facts.number("cluster_size"));
    EXPECT_EQ(v.fatBytes, facts.number("fat_bytes"));
    EXPECT_EQ(v.freeClusterCount, freeClustersInImage(d.name, facts, row.startSector));
    ++checked;
  }
  // Comparing the count makes a missing or skipped row fail as well.
  EXPECT_EQ(checked, d.fileSystems);
}

INSTANTIATE_TEST_SUITE_P(Disks, DiskFixtureTest,
                         ::testing::Values(DiskFixture{"mbr-disk", 3}, DiskFixture{"gpt-disk", 2}),
                         [](const auto& p) {
                           std::string name = p.param.name;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

TEST_F(MountTest, AWholeDiskImageHasNoFileSystemAtSectorZero) {
  VolumeTarget target;
  target.imagePath = toUtf16(fixtureImage("mbr-disk"));
  ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  // Sector 0 holds the MBR, so detection finds no file system there.
  EXPECT_EQ(target.fsKind, FsKind::unrecognised);
  // Handled as a plain cluster space of one-sector clusters, marked damaged.
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::ntfs);
  EXPECT_EQ(testDisk().volume.sectorsPerCluster, 1u);
  // The whole image is 24576 one-sector clusters.
  EXPECT_EQ(testDisk().volume.lastSector, 24575u);
  EXPECT_EQ(currentDriveSettings(testDisk().volume).damaged, 1);
  EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{MountMessage::noFileSystem}));
}

// --- Damaged copies. ---

class DamagedCopyTest : public MountTest {
 protected:
  // A copy of a fixture with sectors zeroed.
  std::filesystem::path damagedCopy(const char* fixture, std::initializer_list<std::uint64_t> zeroed) {
    auto bytes = readFileBytes(fixtureImage(fixture));
    // Each listed sector is zeroed at byte offset sector * 512 of the in-memory copy.
    for (std::uint64_t sector : zeroed) std::memset(bytes.data() + sector * 512, 0, 512);
    // The copy is named after the fixture, so a second call for the same fixture overwrites the
    // first.
    const auto path = scratch / (std::string(fixture) + ".img");
    EXPECT_TRUE(writeFileBytes(path, bytes));
    return path;
  }

  ScratchFolder scratch{"disk-mount"};
};

// With sector 0 blank, the mount takes the backup boot sector at 6 and still reaches the full
// geometry and free count.
TEST_F(DamagedCopyTest, Fat32WithoutItsBootSectorMountsFromTheBackupAtSix) {
  ASSERT_TRUE(mountImage(damagedCopy("fat32", {0})));
  expectFatGeometry(TruthFacts::load("fat32"), FsKind::fat32);
  EXPECT_EQ(testDisk().volume.bootSectorPosition, 6u);
  EXPECT_EQ(testDisk().volume.freeClusterCount, freeClustersInImage("fat32", TruthFacts::load("fat32")));
  EXPECT_GE(events.existingShown, 1) << "existing files are shown first after a repair-like mount";
}

// The exFAT backup boot region starts at sector 12.
TEST_F(DamagedCopyTest, ExfatWithoutItsBootSectorMountsFromTheBackupAtTwelve) {
  ASSERT_TRUE(mountImage(damagedCopy("exfat", {0})));
  expectExfatGeometry(TruthFacts::load("exfat"));
  EXPECT_EQ(testDisk().volume.bootSectorPosition, 12u);
  EXPECT_GE(events.existingShown, 1);
}

TEST_F(DamagedCopyTest, NtfsWithoutItsBootSectorMountsFromTheBackupAtThePartitionsEnd) {
  const auto path = damagedCopy("ntfs", {0});
  const TruthFacts facts = TruthFacts::load("ntfs");
  // Alone, the image says nothing about where the partition ends: the
  // volume is rebuilt from its MFT...
  ASSERT_TRUE(mountImage(path));
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::ntfs);
  // Position 0 shows that no stored boot sector was used.
  EXPECT_EQ(testDisk().volume.bootSectorPosition, 0u);
  EXPECT_EQ(testDisk().volume.bytesPerCluster, facts.number("cluster_size"));
  // ...as a partition of known size, the real copy in its last sector is
  // taken before a rebuilt one.
  VolumeTarget target;
  target.imagePath = toUtf16(path);
  // Giving the partition's length lets the mount look in its last sector.
  target.sectorCount = std::filesystem::file_size(path) / 512;
  ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  EXPECT_EQ(target.fsKind, FsKind::ntfs);
  EXPECT_EQ(testDisk().volume.bootSectorPosition, target.sectorCount - 1);
  EXPECT_EQ(testDisk().volume.lastCluster + 1, facts.number("cluster_count"));
}

TEST_F(DamagedCopyTest, AFat32BootSectorWithoutClusterSizeHandsOnToItsBackup) {
  auto bytes = readFileBytes(fixtureImage("fat32"));
  bytes[13] = 0;  // sectors per cluster
  const auto path = scratch / "fat32-nospc.img";
  EXPECT_TRUE(writeFileBytes(path, bytes));
  ASSERT_TRUE(mountImage(path));
  expectFatGeometry(TruthFacts::load("fat32"), FsKind::fat32);
  // Position 6 shows that the backup was used instead of the zeroed field.
  EXPECT_EQ(testDisk().volume.bootSectorPosition, 6u);
}

TEST_F(DamagedCopyTest, ABootSectorWithAnUnusableGeometryMountsAsAPlainClusterSpace) {
  auto bytes = readFileBytes(fixtureImage("fat16"));
  // Offset 11 is the 16-bit bytes-per-sector field; 0 leaves no usable geometry.
  storeLittleEndian<std::uint16_t>(bytes.data() + 11, 0);  // bytes per sector
  const auto path = scratch / "fat16-nobps.img";
  EXPECT_TRUE(writeFileBytes(path, bytes));
  VolumeTarget target;
  target.imagePath = toUtf16(path);
  ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  EXPECT_EQ(target.fsKind, FsKind::unrecognised);
  EXPECT_EQ(testDisk().volume.sectorsPerCluster, 1u);
  EXPECT_TRUE(testDisk().volume.fat.empty());
}

TEST_F(DamagedCopyTest, ExfatWinsOverAFat32SignatureInTheSameSector) {
  auto bytes = readFileBytes(fixtureImage("exfat"));
  // Offset 82 is where a FAT32 boot sector keeps its type string.
  std::memcpy(bytes.data() + 82, "FAT32", 5);
  const auto path = scratch / "exfat-fat32.img";
  EXPECT_TRUE(writeFileBytes(path, bytes));
  ASSERT_TRUE(mountImage(path));
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::exfat);
}

TEST_F(DamagedCopyTest, WithTwoFatsTheSecondCopyIsReadWithOneTheFirst) {
  const TruthFacts facts = TruthFacts::load("fat16");
  const std::uint64_t fatSectors = facts.number("fat_bytes") / 512;
  auto bytes = readFileBytes(fixtureImage("fat16"));
  // Cluster 5's entry differs between the copies.
  storeLittleEndian<std::uint16_t>(bytes.data() + 512 * facts.number("reserved_sectors") + 10, 0x1111);
  // The same entry in the second copy, one FAT length further on.
  storeLittleEndian<std::uint16_t>(bytes.data() + 512 * (facts.number("reserved_sectors") + fatSectors) + 10, 0x2222);
  const auto two = scratch / "two.img";
  EXPECT_TRUE(writeFileBytes(two, bytes));
  ASSERT_TRUE(mountImage(two));
  // With two FATs, the value comes from the second copy.
  EXPECT_EQ(fatEntry(testDisk().volume, 5), 0x2222u);

  // Offset 16 is the number of FATs. With one, the first copy is read and the root moves to just
  // after it.
  bytes[16] = 1;  // one FAT
  const auto one = scratch / "one.img";
  EXPECT_TRUE(writeFileBytes(one, bytes));
  ASSERT_TRUE(mountImage(one));
  EXPECT_EQ(fatEntry(testDisk().volume, 5), 0x1111u);
  EXPECT_EQ(testDisk().volume.rootDirSector, facts.number("reserved_sectors") + fatSectors);
}

TEST_F(DamagedCopyTest, AFat16WithoutItsSmallTotalTakesTheLargeOne) {
  const TruthFacts facts = TruthFacts::load("fat16");
  auto bytes = readFileBytes(fixtureImage("fat16"));
  // Guards that the fixture's 32-bit total is zero, so moving the total from the 16-bit field at
  // 19 to the one at 32 really changes something.
  ASSERT_EQ(loadLittleEndian<std::uint32_t>(bytes.data() + 32), 0u) << "the fixture keeps its total in the u16";
  storeLittleEndian<std::uint16_t>(bytes.data() + 19, 0);
  storeLittleEndian<std::uint32_t>(bytes.data() + 32, static_cast<std::uint32_t>(facts.number("total_sectors")));
  const auto path = scratch / "fat16-large.img";
  EXPECT_TRUE(writeFileBytes(path, bytes));
  ASSERT_TRUE(mountImage(path));
  expectFatGeometry(facts, FsKind::fat16);
}

TEST_F(DamagedCopyTest, AFreshFat32OverAnOlderOneFindsTheOlderDataStart) {
  // The root holds nothing but the last long-name entry of "System Volume
  // Information": a quick format over an older volume whose root lay at
  // 8192. The candidates tried before it hold nothing that looks like a
  // folder.
  static constexpr std::uint8_t sviPiece[32] = {0x42, 0x20, 0x00, 0x49, 0x00, 0x6E, 0x00, 0x66, 0x00, 0x6F, 0x00,
                                                0x0F, 0x00, 0x72, 0x72, 0x00, 0x6D, 0x00, 0x61, 0x00, 0x74, 0x00,
                                                0x69, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x6E, 0x00, 0x00, 0x00};
  auto bytes = readFileBytes(fixtureImage("fat32"));
  // Sector 1072 is where this fixture's root lies, as the second half confirms.
  std::uint8_t* root = bytes.data() + 1072 * 512;
  std::memset(root, 0, 512);
  std::memcpy(root, sviPiece, 32);
  // Blanks the earlier candidate sectors, so the search cannot stop at one of them.
  for (std::uint64_t sector : {37440u, 32768u}) std::memset(bytes.data() + sector * 512, 0, 512);
  // At 8192 two short-name entries are written: a file with attribute 0x20 and a directory with
  // attribute 0x10 whose first-cluster word at offset 26 is 5.
  std::uint8_t* older = bytes.data() + 8192 * 512;
  std::memset(older, 0, 512);
  std::memcpy(older, "OLDFILE TXT", 11);
  older[11] = 0x20;
  std::memcpy(older + 32, "PHOTOS     ", 11);
  older[32 + 11] = 0x10;
  older[32 + 26] = 5;
  const auto path = scratch / "fat32-reformatted.img";
  EXPECT_TRUE(writeFileBytes(path, bytes));
  ASSERT_TRUE(mountImage(path));
  EXPECT_EQ(testDisk().volume.firstDataSector, 8192u);
  // Cluster 2 lands on sector 8192, so the base is 8190.
  EXPECT_EQ(testDisk().volume.clusterBase, 8192u - 2);
  // 67584 - 8192 + 1 = 59393.
  EXPECT_EQ(testDisk().volume.lastCluster, 67584u - 8192u + 1);

  // Without the telltale root the data start stays where the boot sector says.
  std::memcpy(root + 0x60, "README  TXT", 11);
  EXPECT_TRUE(writeFileBytes(path, bytes));
  ASSERT_TRUE(mountImage(path));
  EXPECT_EQ(testDisk().volume.firstDataSector, 1072u);
}

TEST_F(DamagedCopyTest, ImagesOpenReadOnlyUnlessARepairAsksForWriting) {
  const auto path = damagedCopy("fat16", {});
  const std::vector<std::byte> data(512, std::byte{0x77});
  ASSERT_TRUE(mountImage(path));
  // The default read-only mount refuses the write.
  EXPECT_EQ(testDisk().source.writeSectors(100, data, 1), WriteOutcome::failed);
  // A repair-style mount that asks for readWrite access may write.
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(path)}, .load = MountLoad::kindOnly, .showErrors = true, .access = platform::DeviceAccess::readWrite}).mounted);
  EXPECT_EQ(testDisk().source.writeSectors(100, data, 1), WriteOutcome::written);
  // The source is closed before the bytes are read back. Sector 100 begins at byte 51200.
  testDisk().source.closeSource();
  const auto after = readFileBytes(path);
  EXPECT_EQ(after[100 * 512], 0x77);
}

// An image with no sector at the volume's start has nothing to mount: not
// a volume of no sectors, nor the whole image in place of a partition.
TEST_F(DamagedCopyTest, AnImageWithoutTheVolumesStartIsReportedAndFails) {
  const auto tiny = scratch / "tiny.img";
  // 100 bytes make less than one sector.
  ASSERT_TRUE(writeFileBytes(tiny, std::vector<std::uint8_t>(100, 0xEB)));
  EXPECT_FALSE(mountImage(tiny));
  EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{MountMessage::imageTooSmall}));
  // A failed mount leaves no source open.
  EXPECT_EQ(testDisk().source.sourceState(), SourceState::none);

  events.mountMessages.clear();
  VolumeTarget target;
  target.imagePath = toUtf16(fixtureImage("fat12"));
  // The first sector past the end of the image.
  target.startSector = std::filesystem::file_size(fixtureImage("fat12")) / 512;
  EXPECT_FALSE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  // Nothing was detected, so the target records none rather than unrecognised.
  EXPECT_EQ(target.fsKind, FsKind::none);
  EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{MountMessage::startBeyondImage}));
}

TEST_F(DamagedCopyTest, AMissingImageIsReportedAndFails) {
  EXPECT_FALSE(mountImage(scratch / "absent.img"));
  EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{MountMessage::cannotOpenImage}));
  EXPECT_EQ(testDisk().source.sourceState(), SourceState::none);
}

// --- Overrides and forced kinds. ---

// A reader whose structure search finds nothing.
template <typename Reader>
class FindsNothing final : public Reader {
 public:
  // Always reports that nothing was found, so a forced kind cannot be placed by search.
  OpenOutcome locateWithoutBootSector(VolumeOpening& /*opening*/) override { return OpenOutcome::notThisFileSystem; }
};

TEST_F(MountTest, AForcedKindWhoseStructuresAreNotFoundIsNotMounted) {
  FindsNothing<ExfatOpener> exfat;
  FindsNothing<FatOpener> fat;
  FileSystemOpener* const readers[] = {&exfat, &fat};
  // For the table's lifetime, only these two readers are installed.
  const ReaderTable table(readers);
  for (FsKind kind : {FsKind::fat16, FsKind::fat32, FsKind::exfat}) {
    // Even forcing fat16 on the fat16 fixture fails here, so a forced kind depends on the
    // structure search.
    EXPECT_FALSE(mountImage(fixtureImage("fat16"), MountLoad::tables, kind));
    EXPECT_EQ(testDisk().source.sourceState(), SourceState::none);
  }
}

// The readers' table is wiring: a mount without it, or without the reader
// of the kind it must open, ends the program instead of degrading.
TEST(MountWiringDeathTest, AMissingReaderEndsTheProgram) {
  FatOpener fat;
  FileSystemOpener* const onlyFat[] = {&fat};
  struct Case {
    std::span<FileSystemOpener* const> readers;
    FsKind request;
  };
  // The first case installs no readers; the second forces NTFS with only the FAT reader installed.
  for (const Case& c : {Case{{}, FsKind::detect}, Case{onlyFat, FsKind::ntfs}}) {
    EXPECT_DEATH(
        {
          const ReaderTable table(c.readers);
          mountImage(fixtureImage("fat16"), MountLoad::tables, c.request);
        },
        "readers are not installed");
  }
}

// The FAT reader with an open that ends as the case says, without reading.
class OpensWith final : public FatOpener {
 public:
  explicit OpensWith(OpenOutcome outcome) : outcome_(outcome) {}
  // Returns the set outcome without touching the volume.
  OpenOutcome open(VolumeOpening& /*opening*/) override { return outcome_; }

 private:
  OpenOutcome outcome_;
};

// What the mount does with each way a reader's open ends: a structure that
// is not there or cannot be used leaves a plain cluster space; a table that
// cannot be read, or a wait the user ended, fails the mount.
TEST_F(MountTest, EachOpenOutcomeHasItsOwnEnd) {
  struct Case {
    OpenOutcome outcome;
    bool mounted;
    FsKind recordKind;
  };
  for (const Case& c : {Case{OpenOutcome::notThisFileSystem, true, FsKind::unrecognised},
                        Case{OpenOutcome::damagedStructure, true, FsKind::unrecognised},
                        Case{OpenOutcome::readError, false, FsKind::fat16},
                        Case{OpenOutcome::stoppedByUser, false, FsKind::fat16}}) {
    OpensWith reader(c.outcome);
    // NTFS's reader too: the plain cluster space is mounted as NTFS.
    NtfsOpener ntfs;
    FileSystemOpener* const readers[] = {&reader, &ntfs};
    const ReaderTable table(readers, FsKind::ntfs);
    VolumeTarget target;
    target.imagePath = toUtf16(fixtureImage("fat16"));
    EXPECT_EQ(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted, c.mounted)
        << static_cast<int>(c.outcome);
    // When the open fails, the target keeps fat16 from detection; when a plain cluster space is
    // mounted, it records unrecognised.
    EXPECT_EQ(target.fsKind, c.recordKind) << static_cast<int>(c.outcome);
    if (c.mounted) {
      EXPECT_EQ(testDisk().volume.sectorsPerCluster, 1u) << "a plain cluster space";
    } else {
      EXPECT_EQ(testDisk().source.sourceState(), SourceState::none);
    }
  }
}

// What code above disk/ reaches through the volume: the file system whose
// reader reads the kind the mount settled on (a plain cluster space's for a
// plain range), and none after a mount that failed.
TEST_F(MountTest, AMountedVolumeCarriesTheFileSystemOfItsKind) {
  const FileSystemTable table = fileSystemTable();
  // Finds the file system whose opener reads the kind, or nullptr if none does.
  const auto reading = [&](FsKind kind) -> const VolumeFileSystem* {
    for (VolumeFileSystem* fileSystem : table.fileSystems) {
      if (fileSystem->opener()->reads(kind)) return fileSystem;
    }
    return nullptr;
  };
  for (const char* fixture : {"fat16", "exfat", "ntfs"}) {
    ASSERT_TRUE(mountImage(fixtureImage(fixture))) << fixture;
    EXPECT_EQ(testDisk().volume.fileSystem, reading(testDisk().volume.fsKind)) << fixture;
  }
  // Forcing FsKind::none mounts a plain range and links the plain cluster space's file system.
  ASSERT_TRUE(mountImage(fixtureImage("fat16"), MountLoad::kindOnly, FsKind::none));
  EXPECT_EQ(testDisk().volume.fileSystem, table.plainClusterSpace);
  EXPECT_FALSE(mountImage(fixtureImage("fat16").parent_path() / "absent.img"));
  // The failed mount clears the link left by the previous successful one.
  EXPECT_EQ(testDisk().volume.fileSystem, nullptr);
}

TEST_F(MountTest, AForcedPlainRangeMountsAsIs) {
  ASSERT_TRUE(mountImage(fixtureImage("fat16"), MountLoad::kindOnly, FsKind::none));
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::none);
  // The whole fixture as one range of 16384 sectors.
  EXPECT_EQ(testDisk().volume.lastSector, 16383u);
}

TEST_F(MountTest, AnOverrideWhoseSearchFailsMountsARawLayoutMarkedDamaged) {
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = 1;  // FAT32
  settings.clusterSizeIndex = 4;  // 4 KiB
  // The volume keeps the pointer, and the mount writes damaged back through it, so it is cleared
  // before settings leaves scope.
  setCurrentDriveSettings(testDisk().volume, &settings);
  ASSERT_TRUE(mountImage(fixtureImage("fat16")));
  EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{MountMessage::cannotLocateFat32}));
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::ntfs);
  EXPECT_EQ(v.firstDataSector, 2u);
  // Two sectors per cluster come from the fat16 fixture's boot sector, not from the 4 KiB index.
  EXPECT_EQ(v.sectorsPerCluster, 2u) << "the raw layout takes the boot sector's cluster size";
  EXPECT_EQ(settings.damaged, 1);
  setCurrentDriveSettings(testDisk().volume, nullptr);
}

// The FAT reader with a structure search that always finds its volume.
class FindsEverything final : public FatOpener {
 public:
  OpenOutcome locateWithoutBootSector(VolumeOpening& opening) override {
    // Sets a data start and counts calls, so the test can see the search ran once.
    opening.volume.firstDataSector = 98;
    ++calls;
    return OpenOutcome::opened;
  }
  int calls = 0;
};

TEST_F(MountTest, ASuccessfulStructureSearchClearsDamagedAndShowsExistingFiles) {
  FindsEverything search;
  FileSystemOpener* const readers[] = {&search};
  const ReaderTable table(readers);
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = 0;  // FAT16
  settings.damaged = 1;
  setCurrentDriveSettings(testDisk().volume, &settings);
  ASSERT_TRUE(mountImage(fixtureImage("fat16")));
  EXPECT_EQ(search.calls, 1);
  EXPECT_EQ(settings.damaged, 0);
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::fat16);
  // The cluster size index is left at AUTO, so the size comes from the default rather than the
  // boot sector.
  EXPECT_EQ(testDisk().volume.sectorsPerCluster, 4u) << "AUTO: FAT16's default for 8 MiB";
  EXPECT_GE(events.existingShown, 1);
  setCurrentDriveSettings(testDisk().volume, nullptr);
}

TEST_F(MountTest, AHandPlacedNtfsVolumeTakesItsStartAndSize) {
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = 2;  // NTFS
  settings.ntfsStartSector.set(64);
  settings.ntfsSectorCount.set(8000);
  setCurrentDriveSettings(testDisk().volume, &settings);
  ASSERT_TRUE(mountImage(fixtureImage("fat16")));
  const MountedVolume& v = testDisk().volume;
  EXPECT_EQ(v.fsKind, FsKind::ntfs);
  // The placed start becomes the cluster base, with data two sectors further on.
  EXPECT_EQ(v.clusterBase, 64u);
  EXPECT_EQ(v.firstDataSector, 66u);
  EXPECT_EQ(v.sectorsPerCluster, 8u);
  // 8000 sectors at 8 per cluster give clusters 0 to 999.
  EXPECT_EQ(v.lastCluster, 8000u / 8 - 1);
  // Sector 64 + 80 is 80 sectors past the base, which is cluster 80 / 8 = 10.
  EXPECT_EQ(sectorToCluster(testDisk().volume, 64 + 8 * 10), 10u);
  EXPECT_EQ(settings.damaged, 1);
  setCurrentDriveSettings(testDisk().volume, nullptr);
}

// A placement from a session file may be anything: one that leaves the
// source (or wraps past 64 bits) places nothing.
TEST_F(MountTest, AHandPlacedNtfsVolumeOffTheSourceIsIgnored) {
  // 16000 + 385 = 16385 ends one sector past the image, and the second start plus 100 wraps past
  // 2^64.
  for (const auto& [start, count] : {std::pair<std::uint64_t, std::uint64_t>{16000, 385},
                                     std::pair<std::uint64_t, std::uint64_t>{~std::uint64_t{0} - 10, 100}}) {
    DriveSettings settings;
    settings.overrideFileSystem = 1;
    settings.fileSystemIndex = 2;  // NTFS
    settings.ntfsStartSector.set(start);
    settings.ntfsSectorCount.set(count);
    setCurrentDriveSettings(testDisk().volume, &settings);
    ASSERT_TRUE(mountImage(fixtureImage("fat16")));  // 16,384 sectors
    EXPECT_EQ(testDisk().volume.clusterBase, 0u) << start;
    // An ignored placement leaves the unplaced layout: base 0 and data at 2.
    EXPECT_EQ(testDisk().volume.firstDataSector, 2u) << start;
    setCurrentDriveSettings(testDisk().volume, nullptr);
  }
}

TEST_F(MountTest, ADamagedFileSystemIsMountedWithoutItsFat) {
  DriveSettings settings;
  settings.damaged = 1;
  setCurrentDriveSettings(testDisk().volume, &settings);
  ASSERT_TRUE(mountImage(fixtureImage("fat16")));
  const MountedVolume& v = testDisk().volume;
  EXPECT_TRUE(v.fat.empty());
  // With no FAT read, each of the volume's clusters is counted as free.
  EXPECT_EQ(v.freeClusterCount, 8143u) << "every cluster counts as free";
  // Without a FAT, the next cluster is always the following number.
  EXPECT_EQ(nextFatCluster(v, 10), 11u) << "files taken as contiguous";
  setCurrentDriveSettings(testDisk().volume, nullptr);
}

// --- Sources other than image files, on the fake device. ---

TEST_F(MountTest, APhysicalDriveAtBaseZeroIsBoundedByItsSize) {
  auto disk = std::make_shared<FakeDisk>(4096);
  FakeOpener opener(disk);
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.diskIndex = 3}}).mounted);
  // A disk index is opened through its PhysicalDrive path.
  EXPECT_EQ(opener.paths().front(), u"\\\\.\\PhysicalDrive3");
  const DiskSourceInfo info = testDisk().source.diskSourceInfo();
  // At base 0, the whole drive's 4096 sectors bound the source.
  EXPECT_EQ(info.sectorBound, 4096u);
  EXPECT_EQ(info.diskIndex, 3);
  EXPECT_EQ(info.access, platform::DeviceAccess::readOnly);
  EXPECT_EQ(testDisk().volume.lastSector, 4095u);
}

TEST_F(MountTest, AWholePhysicalDriveOpensWithoutReadingIt) {
  auto disk = std::make_shared<FakeDisk>(4096);
  FakeOpener opener(disk);
  ASSERT_TRUE(openWholePhysicalDrive(testDisk().volume, 5));
  EXPECT_EQ(opener.paths().front(), u"\\\\.\\PhysicalDrive5");
  // The reads counter proves that the open only queried the size.
  EXPECT_EQ(disk->reads.load(), 0) << "a drive that only answers queries is not read";
  const DiskSourceInfo info = testDisk().source.diskSourceInfo();
  EXPECT_EQ(info.sectorBound, 4096u);
  EXPECT_EQ(info.diskIndex, 5);
  EXPECT_EQ(testDisk().volume.lastSector, 4095u);

  disk->sizeKnown = false;
  EXPECT_FALSE(openWholePhysicalDrive(testDisk().volume, 5)) << "a drive of no known size is not listed";
  // A failed open leaves no disk index recorded.
  EXPECT_EQ(testDisk().source.diskSourceInfo().diskIndex, -1);
}

TEST_F(MountTest, ADriveLetterIsOpenedByItsVolumePathAndSizedByTheSmallerClaim) {
  auto disk = std::make_shared<FakeDisk>(4096);
  FakeOpener opener(disk);
  const SourceServices previous = testDisk().source.setSourceServices(
      {.fileSystemSize = [](std::u16string_view root) -> std::uint64_t { return root == u"E:\\" ? 1000 * 512 : 0; }});
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.driveLetter = u'E'}, .load = MountLoad::kindOnly, .showErrors = true}).mounted);
  // The letter is lowercased in the path and in the source info.
  EXPECT_EQ(opener.paths().front(), u"\\\\.\\e:");
  EXPECT_EQ(testDisk().source.diskSourceInfo().driveLetter, u'e');
  EXPECT_EQ(testDisk().volume.lastSector, 999u);
  // Restores the services so later tests see the real sizing.
  testDisk().source.setSourceServices(previous);
}

TEST_F(MountTest, ADriveThatCannotBeOpenedFails) {
  auto disk = std::make_shared<FakeDisk>(16);
  disk->disconnect(-1);
  FakeOpener opener(disk);
  EXPECT_FALSE(mountVolume(testDisk().volume, {.where = {.driveLetter = u'q'}, .load = MountLoad::kindOnly, .showErrors = true}).mounted);
  EXPECT_EQ(events.mountMessages, (std::vector<MountMessage>{MountMessage::cannotOpenDrive}));
  EXPECT_EQ(testDisk().source.diskSourceInfo().diskIndex, -1);
  EXPECT_FALSE(mountVolume(testDisk().volume, {.where = {.diskIndex = 2}, .load = MountLoad::kindOnly, .showErrors = true}).mounted);
  // The failed physical drive adds no message, so the count stays at the drive letter's one.
  EXPECT_EQ(events.mountMessages.size(), 1u) << "physical drives fail silently";
}

TEST_F(MountTest, AMountResetsTheErrorCountAndTheWarning) {
  auto disk = std::make_shared<FakeDisk>(64);
  FakeOpener opener(disk);
  openFakeSource();
  disk->badSectors = {5};
  std::vector<std::byte> buffer(512);
  // Reading bad sector 5 counts one error before the remount.
  ASSERT_EQ(testDisk().source.readSectors(5, buffer, 1), ReadOutcome::unreadable);
  ASSERT_EQ(testDisk().source.readErrorState().errorCount(), 1u);
  disk->badSectors.clear();
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.diskIndex = 0}, .load = MountLoad::kindOnly}).mounted);
  EXPECT_EQ(testDisk().source.readErrorState().errorCount(), 0u);
  EXPECT_FALSE(testDisk().source.readErrorState().warningGiven());
}

TEST_F(MountTest, AVolumeOfFourKibSectorsInAnImageReadsInItsOwnSectors) {
  // An NTFS boot sector that declares 4096-byte sectors, at a base of 16
  // image sectors (two of its own).
  auto disk = std::make_shared<FakeDisk>(16 + 8 * 64);
  std::uint8_t* boot = reinterpret_cast<std::uint8_t*>(disk->bytes.data()) + 16 * 512;
  std::memset(boot, 0, 512);
  std::memcpy(boot + 3, "NTFS    ", 8);
  // Standard NTFS boot sector fields: bytes per sector at 11, sectors per cluster at 13, total
  // sectors at 40, MFT and mirror clusters at 48 and 56, and record size at 64.
  storeLittleEndian<std::uint16_t>(boot + 11, 4096);
  boot[13] = 1;
  storeLittleEndian<std::uint64_t>(boot + 40, 63);
  storeLittleEndian<std::uint64_t>(boot + 48, 4);
  storeLittleEndian<std::uint64_t>(boot + 56, 32);
  boot[64] = 0xF4;  // 4 KiB records
  FakeOpener opener(disk);
  VolumeTarget target;
  target.imagePath = u"image-4k.img";
  target.startSector = 16;
  target.sectorCount = 8 * 64;
  ASSERT_TRUE(mountPartition(testDisk().volume, target, FsKind::detect, MountLoad::tables).mounted);
  EXPECT_EQ(testDisk().volume.fsKind, FsKind::ntfs);
  EXPECT_EQ(testDisk().source.sourceBytesPerSector(), 4096u);
  // 16 image sectors of 512 bytes make a base of 2 sectors of 4096.
  EXPECT_EQ(testDisk().source.partitionBase(), 2u);
  // Counted in 4096-byte sectors.
  EXPECT_EQ(testDisk().volume.lastSector, 63u);
  std::vector<std::byte> buffer(4096);
  ASSERT_EQ(testDisk().source.readSectors(1, buffer, 1), ReadOutcome::read);
  // Volume sector 1 is 4 KiB sector 3 of the image, which begins at 512-byte sector (2 + 1) * 8 =
  // 24.
  EXPECT_TRUE(disk->holdsPattern(std::span<const std::byte>(buffer).first(512), 16 + 8));
}

}  // namespace
}  // namespace orvicel::test
