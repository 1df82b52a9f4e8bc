/*
 * Checks the start window's row rules against hand-built volume rows. It covers which selections
 * refuse the drive settings and imaging commands, how a proposed image file name is made from a
 * row's labels, and which output paths an image of a row may not be written to. The two helpers
 * fill in only the fields these rules read.
 */
#include "app/start_window/row_commands.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

// Builds a record with the given disk index, letter, sector count and whole-disk flag; every other
// field stays zero-initialised from the braces.
VolumeRecord row(std::uint32_t disk, char letter, std::uint64_t sectors, bool wholeDisk = false) {
  VolumeRecord record{};
  record.diskIndex.set(disk);
  record.driveLetter = letter;
  record.sectorCount.set(sectors);
  record.wholeDisk.set(wholeDisk ? 1 : 0);
  return record;
}

WindowsVolumeRow letterOn(char letter, std::int32_t disk) {
  WindowsVolumeRow volume;
  volume.letter = letter;
  volume.diskNumber = disk;
  return volume;
}

TEST(RowCommands, DriveSettingsAndImagingRefuseWhatTheyCannotTake) {
  const VolumeRecord volume = row(0, 'C', 1000);
  const VolumeRecord wholeDisk = row(0, noDriveLetter, 5000, true);
  // A letter-only row with zero sectors is a reader with no medium, and both commands refuse it as
  // emptyDrive. A whole disk is refused by drive settings only.
  const VolumeRecord emptyReader = row(letterDiskIndex, 'E', 0);

  EXPECT_EQ(driveSettingsRefusal(nullptr), RowRefusal::noSelection);
  EXPECT_EQ(driveSettingsRefusal(&wholeDisk), RowRefusal::wholeDisk);
  EXPECT_EQ(driveSettingsRefusal(&emptyReader), RowRefusal::emptyDrive);
  EXPECT_EQ(driveSettingsRefusal(&volume), RowRefusal::none);

  EXPECT_EQ(imagingRefusal(nullptr), RowRefusal::noSelection);
  EXPECT_EQ(imagingRefusal(&wholeDisk), RowRefusal::none);
  EXPECT_EQ(imagingRefusal(&emptyReader), RowRefusal::emptyDrive);
}

TEST(RowCommands, TheProposedImageNameIsTheVolumeLabelMadeSafe) {
  VolumeRecord volume = row(0, 'D', 100);
  volume.displayLabel.set(u"Data (D:)");
  volume.foundLabel.set(u"Photos: 2024/05");
  // Each ':' and '/' of the found label becomes a space, which leaves two spaces after "Photos".
  // The found label wins over the display label, and ".img" is appended.
  EXPECT_EQ(proposedImageName(volume), u"Photos  2024 05.img");

  volume.foundLabel.set(u"");
  // With an empty found label the display label is used, and its colon becomes a space too.
  EXPECT_EQ(proposedImageName(volume), u"Data (D ).img");

  volume.displayLabel.set(u"");
  // With neither label the name falls back to "_".
  EXPECT_EQ(proposedImageName(volume), u"_.img");
}

TEST(RowCommands, AnImageIsNeverWrittenToTheDiskItIsReadFrom) {
  DriveTables tables;
  // C and D are on disk 0, E on disk 1 and V on no disk (-1). A row whose disk index is
  // letterDiskIndex finds its disk through this table by its letter.
  tables.windowsVolumes = {letterOn('C', 0), letterOn('D', 0), letterOn('E', 1), letterOn('V', -1)};
  const VolumeRecord partitionOfDisk0 = row(0, 'C', 1000);
  const VolumeRecord wholeDisk0 = row(0, noDriveLetter, 5000, true);
  const VolumeRecord letterOnlyRow = row(letterDiskIndex, 'D', 1000);
  const VolumeRecord virtualDrive = row(letterDiskIndex, 'V', 1000);
  VolumeRecord imageRow = row(0, noDriveLetter, 1000);
  imageRow.imagePath.set(u"C:\\images\\disk.img");

  struct Case {
    const VolumeRecord& source;
    std::u16string_view output;
    bool allowed;
  };
  // Rows of disk 0 (a partition, the whole disk, or a letter-only row whose letter is on disk 0)
  // may not write to any letter of disk 0. A UNC path belongs to no letter and is allowed. An
  // image-backed row is refused only its own file, compared without regard to case.
  const Case cases[] = {
      {partitionOfDisk0, u"c:\\out\\a.img", false},  // its own letter, any case
      {partitionOfDisk0, u"D:\\a.img", false},       // another volume of the same disk
      {partitionOfDisk0, u"E:\\a.img", true},
      {wholeDisk0, u"C:\\a.img", false},
      {wholeDisk0, u"D:\\a.img", false},
      {wholeDisk0, u"E:\\a.img", true},
      {letterOnlyRow, u"C:\\a.img", false},  // its letter's disk is disk 0
      {letterOnlyRow, u"E:\\a.img", true},
      {virtualDrive, u"V:\\a.img", false},
      {virtualDrive, u"C:\\a.img", true},
      {partitionOfDisk0, u"\\\\server\\share\\a.img", true},
      {imageRow, u"C:\\images\\DISK.IMG", false},  // over the image itself
      {imageRow, u"C:\\images\\copy.img", true},    // an image file is on no disk of its own
  };
  for (const Case& c : cases) {
    // The output path is narrowed char by char so that a failing case prints which path it was.
    EXPECT_EQ(imageOutputAllowed(c.source, tables, c.output), c.allowed)
        << std::string(c.output.begin(), c.output.end());
  }
}

}  // namespace
}  // namespace orvicel
