/*
 * Tests the start window's drive list: which of the eight tabs show a volume row, the colour a row
 * gets, how column clicks change the sort and how rows compare, and how list items and group
 * headers are built from a DriveTables. Tab membership runs as a parameterized table of flag sets
 * turned into rows by rowWith. Items and groups are both checked against one fixture table, built
 * by tablesWithEveryKindOfRow, that holds one volume row of each kind.
 */
#include "app/start_window/drive_list_rows.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// Flags for rowWith; all false describes a plain partition, the "Partition" case.
struct RowFlags {
  bool wholeDisk = false;
  bool optical = false;
  bool usb = false;
  bool usbFlash = false;
  bool flash = false;
  bool image = false;
};

VolumeRecord rowWith(const RowFlags& flags) {
  VolumeRecord row{};
  row.wholeDisk.set(flags.wholeDisk);
  row.opticalDrive.set(flags.optical);
  row.usb.set(flags.usb);
  row.usbFlash.set(flags.usbFlash);
  row.flash.set(flags.flash);
  // The image flag is carried by a non-empty image path rather than by a bit field.
  if (flags.image) row.imagePath.set(u"Z:\\disk.img");
  return row;
}

struct TabCase {
  const char* name;
  RowFlags flags;
  // Which of the eight tabs show the row, by tab number.
  const char* shownOn;
};

class DriveTabs : public testing::TestWithParam<TabCase> {};

// Builds a string with one digit for each tab that shows the row, so the USB stick volume gives
// "0134". Eight tabs keep each number to a single digit.
TEST_P(DriveTabs, ShowTheRowsOfTheirKind) {
  const VolumeRecord row = rowWith(GetParam().flags);
  std::string shown;
  for (int tab = 0; tab < driveTabCount; ++tab) {
    if (tabShows(static_cast<DriveTab>(tab), row)) shown += static_cast<char>('0' + tab);
  }
  EXPECT_EQ(shown, GetParam().shownOn);
}

// Tab 0 shows every case. Whole disks add tab 2 and images add tab 7, but an optical whole disk
// shows on tab 0 alone, so the optical flag keeps a whole disk off tab 2.
const TabCase tabCases[] = {
    {"Partition", {}, "01"},
    {"WholeDisk", {.wholeDisk = true}, "02"},
    {"OpticalDrive", {.optical = true}, "06"},
    {"WholeOpticalDisk", {.wholeDisk = true, .optical = true}, "0"},
    {"UsbStickVolume", {.usb = true, .usbFlash = true}, "0134"},
    {"SdCardWholeDisk", {.wholeDisk = true, .flash = true}, "023"},
    {"ImageVolume", {.image = true}, "017"},
    {"WholeImage", {.wholeDisk = true, .image = true}, "027"},
};

INSTANTIATE_TEST_SUITE_P(Table, DriveTabs, testing::ValuesIn(tabCases),
                         [](const testing::TestParamInfo<TabCase>& row) { return std::string(row.param.name); });

// The order of the rules matters. A "raw" or empty file-system name gives the deleted colour, but
// a whole disk gives no colour. A used backup gives 0x0000A0 unless the name is "Unknown", and a
// row found through the MFT gives 0x0090FF even then.
TEST(DriveRowColor, FirstMatchingRuleWins) {
  const DisplayColors colors = defaultDisplayColors(0x000000);
  VolumeRecord plain{};
  plain.fileSystemName.set(u"NTFS");
  EXPECT_EQ(driveRowColor(plain, colors), std::nullopt);

  VolumeRecord raw = plain;
  raw.fileSystemName.set(u"raw");
  EXPECT_EQ(driveRowColor(raw, colors), colors[DisplayColor::deleted]);
  raw.fileSystemName.set(u"");
  EXPECT_EQ(driveRowColor(raw, colors), colors[DisplayColor::deleted]);
  // This case only passes if the whole-disk rule is checked before the empty-name rule.
  raw.wholeDisk.set(1);
  EXPECT_EQ(driveRowColor(raw, colors), std::nullopt) << "a whole disk has no file system of its own";

  VolumeRecord probed = plain;
  probed.backupUsed.set(1);
  EXPECT_EQ(driveRowColor(probed, colors), ColorRef{0x0000A0});
  probed.fileSystemName.set(u"Unknown");
  EXPECT_EQ(driveRowColor(probed, colors), colors[DisplayColor::deleted]);
  probed.foundThroughMft.set(1);
  EXPECT_EQ(driveRowColor(probed, colors), ColorRef{0x0090FF});
}

// Clicking the same column cycles ascending, descending, table order, then ascending again.
// Clicking another column always restarts at ascending.
TEST(DriveListSort, ColumnClicksCycleThroughBothDirectionsAndTableOrder) {
  DriveListSort sort;
  const std::pair<int, SortDirection> clicks[] = {
      {0, SortDirection::ascending},  {0, SortDirection::descending}, {0, SortDirection::tableOrder},
      {0, SortDirection::ascending},  {2, SortDirection::ascending},  {2, SortDirection::descending},
      {1, SortDirection::ascending},
  };
  for (const auto& [column, direction] : clicks) {
    sort.clicked(column);
    EXPECT_EQ(sort.column, column);
    EXPECT_EQ(sort.direction, direction);
  }
}

// Column 0 compares names without case ("alpha" before "BETA"), and column 1 compares file systems
// without case ("ntfs" after "FAT32"). Column 2 compares capacity as bytes (9 x 512 = 4,608
// against 10 x 4,096 = 40,960), and column 3 compares free bytes (5e9 against 7). Descending flips
// the sign, and equal rows give 0.
TEST(DriveListSort, ComparesTextWithoutCaseAndSizesAsNumbers) {
  VolumeRecord small{};
  small.sectorCount.set(9);
  small.bytesPerSector.set(512);
  small.setFreeBytes(5e9);
  VolumeRecord large{};
  large.sectorCount.set(10);
  large.bytesPerSector.set(4096);
  large.setFreeBytes(7);
  DriveListItem alpha;
  alpha.name = u"alpha";
  alpha.fileSystem = u"ntfs";
  DriveListItem beta;
  beta.name = u"BETA";
  beta.fileSystem = u"FAT32";

  DriveListSort sort{0, SortDirection::ascending};
  EXPECT_LT(compareDriveRows(small, large, alpha, beta, sort), 0);
  sort.column = 1;
  EXPECT_GT(compareDriveRows(small, large, alpha, beta, sort), 0);
  sort.column = 2;
  EXPECT_LT(compareDriveRows(small, large, alpha, beta, sort), 0) << "9 x 512 bytes against 10 x 4,096";
  sort.column = 3;
  EXPECT_GT(compareDriveRows(small, large, alpha, beta, sort), 0);
  sort.direction = SortDirection::descending;
  EXPECT_LT(compareDriveRows(small, large, alpha, beta, sort), 0);
  EXPECT_EQ(compareDriveRows(small, small, alpha, alpha, sort), 0);
}

// Disk 0 has a name and display text, while disk 1 is an empty record. Drive C sits on disk 0 and
// R on disk -1, and one image path is listed. Five volume rows are appended: a lettered volume, a
// hidden volume with no letter, a RAM disk, the whole SSD and an image volume.
DriveTables tablesWithEveryKindOfRow() {
  DriveTables tables;
  PhysicalDiskRecord ssd{};
  ssd.name.set(u"SSD");
  ssd.sizeBytes.set(1 << 20);
  ssd.displayText.set(u"HDD0: SSD (1 MB)");
  tables.disks[0] = ssd;
  PhysicalDiskRecord empty{};
  tables.disks[1] = empty;
  for (const auto& [letter, diskNumber] : {std::pair{'C', 0}, std::pair{'R', -1}}) {
    WindowsVolumeRow volume;
    volume.letter = letter;
    volume.diskNumber = diskNumber;
    tables.windowsVolumes.push_back(volume);
  }
  tables.imagePaths.push_back(u"Z:\\img\\card.img");

  VolumeRecord c{};
  c.diskIndex.set(0);
  c.driveLetter = 'C';
  c.displayLabel.set(u"System (C:)");
  c.fileSystemName.set(u"NTFS");
  c.sectorCount.set(2048);
  c.bytesPerSector.set(512);
  c.setFreeBytes(1024);
  VolumeRecord hidden{};
  hidden.diskIndex.set(0);
  hidden.displayLabel.set(u"Recovery");
  VolumeRecord ramDisk{};
  ramDisk.diskIndex.set(letterDiskIndex);
  ramDisk.driveLetter = 'R';
  ramDisk.displayLabel.set(u"RAM");
  VolumeRecord wholeSsd{};
  wholeSsd.diskIndex.set(0);
  wholeSsd.wholeDisk.set(1);
  wholeSsd.displayLabel.set(u"row label");
  VolumeRecord imageVolume{};
  imageVolume.diskIndex.set(0);
  imageVolume.imagePath.set(u"Z:\\img\\card.img");
  imageVolume.displayLabel.set(u"CARD");
  for (const VolumeRecord& row : {c, hidden, ramDisk, wholeSsd, imageVolume}) tables.appendVolume(row);
  return tables;
}

// C goes to the Windows group, with capacity 2,048 x 512 = 1 MB and 1,024 free bytes shown as "1
// KB". The volume without a letter goes under disk 0 with blank sizes. The letterDiskIndex row
// goes to the virtual group, and the whole disk goes to the physical group under the disk's name
// rather than its row label.
TEST(DriveListItems, GroupNameAndSizesOfEachKindOfRow) {
  const DriveTables tables = tablesWithEveryKindOfRow();
  const std::vector<DriveListItem> items = driveListItems(DriveTab::all, tables);

  ASSERT_EQ(items.size(), 5U);
  EXPECT_EQ(items[0].group, windowsVolumesGroup);
  EXPECT_EQ(items[0].name, u"System (C:)");
  EXPECT_EQ(items[0].capacity, u"1 MB");
  EXPECT_EQ(items[0].freeSpace, u"1 KB");
  EXPECT_TRUE(items[0].letterIcon);
  EXPECT_EQ(items[1].group, 0) << "a volume without a letter stands under its disk";
  EXPECT_EQ(items[1].capacity, u"");
  EXPECT_EQ(items[1].freeSpace, u"");
  EXPECT_EQ(items[2].group, virtualVolumesGroup);
  EXPECT_EQ(items[3].group, physicalDrivesGroup);
  EXPECT_EQ(items[3].name, u"SSD") << "a whole disk shows the disk's own name";
  EXPECT_FALSE(items[3].letterIcon);
  EXPECT_EQ(items[4].group, imageGroupBase);
  EXPECT_EQ(items[4].name, u"CARD");
}

// Disk 1 has no name and gets no group. After the fixed groups comes one group per image, whose
// header is the image's file name. The raid tab shows none of these rows, so it gets neither items
// nor groups.
TEST(DriveListGroups, DisksWithANameThenTheFixedGroupsThenTheImages) {
  const DriveTables tables = tablesWithEveryKindOfRow();
  const FixedGroupHeaders headers{u"Windows", u"Virtual", u"Physical"};

  const std::vector<DriveListGroup> groups = driveListGroups(DriveTab::all, tables, headers);

  std::vector<int> ids;
  for (const DriveListGroup& group : groups) ids.push_back(group.id);
  EXPECT_EQ(ids, (std::vector<int>{0, windowsVolumesGroup, virtualVolumesGroup, physicalDrivesGroup, imageGroupBase}));
  EXPECT_EQ(groups[0].header, u"HDD0: SSD (1 MB)");
  EXPECT_EQ(groups.back().header, u"card.img");
  EXPECT_TRUE(driveListGroups(DriveTab::raid, tables, headers).empty());
  EXPECT_TRUE(driveListItems(DriveTab::raid, tables).empty());
}

}  // namespace
}  // namespace orvicel
