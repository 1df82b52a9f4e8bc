/*
 * Tests the rows of the found-partitions list: the texts one record shows and the group header for
 * an image or a disk. It also tests FoundPartitionChoice, which maps a picked row index to its
 * record and to settings kept for each record. Start sectors and sizes are shown with spaced
 * thousands. An out-of-range or empty pick leaves nothing picked and the open button off.
 */
#include "app/partition_windows/found_partition_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvicel {
namespace {

// Builds a find with only the fields the row texts read; sectors are in the record's own sector
// size, 512 unless given.
VolumeRecord found(std::u16string_view fileSystem, std::u16string_view label, std::uint64_t start,
                   std::uint64_t sectors, std::uint32_t sectorBytes = 512) {
  VolumeRecord record{};
  record.fileSystemName.set(fileSystem);
  record.foundLabel.set(label);
  record.startSector.set(start);
  record.sectorCount.set(sectors);
  record.bytesPerSector.set(sectorBytes);
  return record;
}

TEST(FoundPartitionRows, TextsOfARow) {
  struct Case {
    VolumeRecord record;
    FoundStatus status;
    double freeBytes;
    FoundPartitionRow row;
  };
  // Sizes are sectors times sector size: 2,097,152 x 512 is 1 GiB, shown as 1 GB, and 65,536 x
  // 4,096 is 256 MiB. With the index 2 passed, an unlabelled find shows as SUB DRIVE 3. Zero
  // sectors or zero free bytes leave those columns empty.
  const Case cases[] = {
      {found(u"NTFS", u"SYSTEM", 2048, 2'097'152), FoundStatus::ok, 0,
       {u"SYSTEM", u"NTFS", u"2 048", u"1 GB", u"Ok", u""}},
      {found(u"FAT32", u"", 63, 131'072), FoundStatus::overwritten, 0,
       {u"SUB DRIVE 3", u"FAT32", u"63", u"64 MB", u"Overwritten", u""}},
      // A 4,096-byte-sector disk: its own sectors, its bytes.
      {found(u"EXFAT", u"CARD", 256, 65'536, 4096), FoundStatus::lost, 128.0 * 1024 * 1024,
       {u"CARD", u"EXFAT", u"256", u"256 MB", u"Lost", u"128 MB"}},
      {found(u"Ext4", u"root", 4096, 0), FoundStatus::lost, 0, {u"root", u"Ext4", u"4 096", u"", u"Lost", u""}},
  };
  for (const Case& c : cases) {
    // A copy, since the case is const and setFreeBytes changes the record.
    VolumeRecord record = c.record;
    record.setFreeBytes(c.freeBytes);
    const FoundPartitionRow row = foundPartitionRow(record, 2, c.status);
    EXPECT_EQ(row.label, c.row.label);
    EXPECT_EQ(row.fileSystem, c.row.fileSystem);
    EXPECT_EQ(row.startSector, c.row.startSector);
    EXPECT_EQ(row.size, c.row.size);
    EXPECT_EQ(row.status, c.row.status);
    EXPECT_EQ(row.free, c.row.free);
  }
}

TEST(FoundPartitionRows, TheGroupOfAnImageOrADisk) {
  VolumeRecord image{};
  image.imagePath.set(u"C:\\cases\\mbr-wiped.img");
  // An image's group is named after the file part of its path and ignores the disk text, while a
  // record without an image path shows the disk text as given.
  EXPECT_EQ(foundListGroupHeader(image, u"ignored"), u"Image: mbr-wiped.img");
  const VolumeRecord disk{};
  EXPECT_EQ(foundListGroupHeader(disk, u"HDD1: WDC (500 GB)"), u"HDD1: WDC (500 GB)");
}

TEST(FoundPartitionChoice, ARowLeadsToItsOwnRecordAndSettings) {
  const std::vector<VolumeRecord> records{found(u"NTFS", u"A", 2048, 4096), found(u"FAT32", u"B", 8192, 4096),
                                          found(u"FAT32(-)", u"", 0, 16384)};
  FoundPartitionChoice choice(records);
  choice.pick(1);
  ASSERT_NE(choice.picked(), nullptr);
  EXPECT_EQ(choice.picked()->startSector.get(), 8192u);
  ASSERT_NE(choice.pickedSettings(), nullptr);
  // A record reached through the list has fromPartitionList set to 1.
  EXPECT_EQ(choice.pickedSettings()->fromPartitionList, 1);
  choice.pickedSettings()->rawAnalysisOff = 1;

  // Each record keeps the settings given to it, whatever was picked between.
  choice.pick(0);
  EXPECT_EQ(choice.pickedSettings()->rawAnalysisOff, 0);
  choice.pick(1);
  EXPECT_EQ(choice.pickedSettings()->rawAnalysisOff, 1);
}

TEST(FoundPartitionChoice, ButtonsAndIndexesThatNameNoRecord) {
  const std::vector<VolumeRecord> records{found(u"NTFS", u"A", 2048, 4096), found(u"FAT32(-)", u"", 0, 16384)};
  FoundPartitionChoice choice(records);
  EXPECT_FALSE(choice.buttons().open);
  EXPECT_FALSE(choice.buttons().settings);
  choice.pick(0);
  EXPECT_TRUE(choice.buttons().open);
  EXPECT_TRUE(choice.buttons().settings);
  choice.pick(1);  // a whole-disk find opens, but has no settings of its own
  EXPECT_TRUE(choice.buttons().open);
  EXPECT_FALSE(choice.buttons().settings);
  // Index 2 is past the two records and an empty optional names none: both clear the record, its
  // settings and the open button.
  for (const std::optional<std::size_t> stale : {std::optional<std::size_t>{2}, std::optional<std::size_t>{}}) {
    choice.pick(stale);
    EXPECT_EQ(choice.picked(), nullptr);
    EXPECT_EQ(choice.pickedSettings(), nullptr);
    EXPECT_FALSE(choice.buttons().open);
  }
}

}  // namespace
}  // namespace orvicel
