// The drive tables built from recorded answers of a machine with two
// physical disks (one internal with a lettered partition, one a USB stick),
// a card reader without a card, and letters for a partition, a virtual
// drive, an optical drive, an empty drive and a floppy.

#include "app/start_window/drive_enumeration.h"

#include <gtest/gtest.h>

#include <map>

namespace orvicel {
namespace {

// Every letter reports NTFS, 1000 free bytes and serial 0x1234, with shell name "Shell " plus the
// letter, so a test can tell which source a row's value came from.
LogicalDriveAnswer letter(char name, std::u16string label, std::int32_t diskNumber, std::uint64_t sectors,
                          bool cdrom = false) {
  LogicalDriveAnswer drive;
  drive.volume.letter = name;
  drive.volume.label = std::move(label);
  drive.volume.fileSystemName = u"NTFS";
  drive.volume.diskNumber = diskNumber;
  drive.volume.freeBytes = 1000;
  drive.volume.serial = 0x1234;
  drive.shellName = u"Shell " + std::u16string(1, static_cast<char16_t>(name));
  drive.sectorCount = sectors;
  drive.cdrom = cdrom;
  return drive;
}

// sectorCount is the size divided by 512; a size of 0, as for the card reader, makes a disk with
// no size.
PhysicalDiskRecord disk(std::u16string name, std::uint64_t bytes, bool usb) {
  PhysicalDiskRecord record{};
  record.name.set(name);
  record.bytesPerSector.set(512);
  record.sizeBytes.set(bytes);
  record.sectorCount.set(bytes / 512);
  record.usb.set(usb ? 1 : 0);
  record.usbFlash.set(usb ? 1 : 0);
  record.displayText.set(u"HDD: " + name);
  return record;
}

// Plays back recorded answers and counts opens and closes, so the tests can see which disks were
// listed and that each opened disk was closed again.
class RecordedMachine final : public SystemDriveAnswers {
 public:
  std::vector<LogicalDriveAnswer> letters;
  std::map<int, PhysicalDiskRecord> disks;
  std::map<int, std::vector<VolumeRecord>> partitions;
  std::map<int, bool> unreadable;
  int lostPartitionOnDisk = -1;
  int closeAfterDisks = -1;
  std::vector<int> listed;
  int openDisks = 0;

  std::vector<LogicalDriveAnswer> logicalDrives() override { return letters; }
  // asked_ counts every query, found or not; closeRequested compares it with closeAfterDisks.
  std::optional<PhysicalDiskRecord> openDisk(int number) override {
    ++asked_;
    const auto found = disks.find(number);
    if (found == disks.end()) return std::nullopt;
    ++openDisks;
    // Remembered so closeDisk reports the read errors of the disk just closed.
    current_ = number;
    return found->second;
  }
  DiskPartitionListing listDisk(int number, const PhysicalDiskRecord&, DriveTables& tables) override {
    listed.push_back(number);
    for (const VolumeRecord& volume : partitions[number]) tables.appendVolume(volume);
    DiskPartitionListing listing;
    // The chosen disk reports one lost FAT32 partition at sector 63.
    if (number == lostPartitionOnDisk) {
      VolumeRecord lost{};
      lost.startSector.set(63);
      lost.sectorCount.set(4096);
      lost.fileSystemName.set(u"FAT32");
      listing.lostVolumes.push_back(lost);
    }
    return listing;
  }
  bool closeDisk() override {
    EXPECT_GT(openDisks, 0) << "a disk was closed that was not open";
    --openDisks;
    // A disk without an entry reads as false, meaning no read errors.
    return unreadable[current_];
  }
  // At -1 closing is never requested; otherwise it is requested once closeAfterDisks disk numbers
  // have been queried.
  bool closeRequested() override { return closeAfterDisks >= 0 && asked_ >= closeAfterDisks; }

 private:
  int asked_ = 0;
  int current_ = -1;
};

// A: floppy, C: on disk 0, D: virtual, E: optical, F: with 0 sectors; disks 0, 1 (no size) and 3
// (USB); C: is disk 0's only partition.
RecordedMachine typicalMachine() {
  RecordedMachine machine;
  machine.letters = {letter('A', u"", -1, 2880), letter('C', u"System", 0, 1000000), letter('D', u"", -1, 4096),
                     letter('E', u"DVD", -1, 300000, true), letter('F', u"", -1, 0)};
  machine.disks[0] = disk(u"Internal SSD", 512000000, false);
  machine.disks[1] = disk(u"Card reader", 0, false);
  machine.disks[3] = disk(u"USB stick", 8000000, true);
  VolumeRecord system{};
  system.diskIndex.set(0);
  system.startSector.set(2048);
  system.sectorCount.set(1000000);
  system.driveLetter = 'C';
  machine.partitions[0] = {system};
  return machine;
}

TEST(DriveEnumeration, BuildsPartitionLetterAndWholeDiskRowsInOrder) {
  RecordedMachine machine = typicalMachine();
  DriveTables tables;

  const DriveEnumerationResult result = enumerateDrives(machine, tables);

  EXPECT_FALSE(result.stoppedByClose);
  EXPECT_FALSE(result.readErrorsSeen);
  EXPECT_EQ(machine.listed, (std::vector<int>{0, 3})) << "a disk of no size is not listed";
  EXPECT_EQ(machine.openDisks, 0) << "every disk opened is closed again";
  ASSERT_EQ(tables.volumes.size(), 5U);
  // The partition with letter C stands for C:; D: and the DVD get rows of
  // their own, F: without a medium and the floppy none.
  EXPECT_EQ(tables.volumes[0].driveLetter, 'C');
  EXPECT_EQ(tables.volumes[1].driveLetter, 'D');
  EXPECT_EQ(tables.volumes[2].driveLetter, 'E');
  // Whole-disk rows follow the letter rows; disk 1 gets none because it has no size.
  EXPECT_EQ(tables.volumes[3].diskIndex.get(), 0U);
  EXPECT_EQ(tables.volumes[4].diskIndex.get(), 3U);
  EXPECT_TRUE(tables.disks[1].has_value()) << "a disk of no size stays in the disk table";
  EXPECT_TRUE(tables.disks[1]->name.get().empty());
  EXPECT_EQ(tables.windowsVolumes.size(), 4U) << "A: is never asked about";
}

TEST(DriveEnumeration, LetterRowsTakeTheShellNameAndDropTheDevicesLastSector) {
  RecordedMachine machine = typicalMachine();
  DriveTables tables;
  enumerateDrives(machine, tables);

  const VolumeRecord& virtualDrive = tables.volumes[1];
  // A letter that lies on no physical disk carries letterDiskIndex in place of a disk number.
  EXPECT_EQ(virtualDrive.diskIndex.get(), letterDiskIndex);
  EXPECT_EQ(virtualDrive.displayLabel.get(), u"Shell D");
  // With an empty label, foundLabel becomes NO NAME while displayLabel takes the shell name.
  EXPECT_EQ(virtualDrive.foundLabel.get(), u"NO NAME");
  // The 4096 recorded sectors become 4095, so the Windows volume's total is 4095 × 512 = 2,096,640
  // bytes.
  EXPECT_EQ(virtualDrive.sectorCount.get(), 4095U);
  EXPECT_EQ(virtualDrive.fileSystemName.get(), u"NTFS");
  EXPECT_EQ(virtualDrive.serial.get(), 0x1234U);
  EXPECT_EQ(virtualDrive.freeBytes(), 1000.0);
  EXPECT_EQ(virtualDrive.wholeDisk.get(), 0U);
  EXPECT_EQ(tables.windowsVolume('D')->totalBytes, 4095U * 512U);
  EXPECT_EQ(tables.volumes[2].opticalDrive.get(), 1U);
}

TEST(DriveEnumeration, WholeDiskRowsCarryTheDisksFlags) {
  RecordedMachine machine = typicalMachine();
  DriveTables tables;
  enumerateDrives(machine, tables);

  const VolumeRecord& stick = tables.volumes[4];
  EXPECT_EQ(stick.wholeDisk.get(), 1U);
  EXPECT_EQ(stick.displayLabel.get(), u"USB stick");
  EXPECT_EQ(stick.foundLabel.get(), u"USB stick");
  // 8,000,000 bytes / 512 = 15,625 sectors.
  EXPECT_EQ(stick.sectorCount.get(), 8000000U / 512);
  EXPECT_EQ(stick.usb.get(), 1U);
  EXPECT_EQ(stick.usbFlash.get(), 1U);
  EXPECT_EQ(stick.driveLetter, noDriveLetter);
}

TEST(DriveEnumeration, ReadErrorsOfAnyDiskAreReported) {
  RecordedMachine machine = typicalMachine();
  // Only disk 3 reports read errors on close, and that one disk is enough to set readErrorsSeen.
  machine.unreadable[3] = true;
  DriveTables tables;
  EXPECT_TRUE(enumerateDrives(machine, tables).readErrorsSeen);
}

// The enumeration ends early when the user exits, with every disk it
// opened closed again.
TEST(DriveEnumeration, ACloseRequestStopsAfterTheDiskInHand) {
  RecordedMachine machine = typicalMachine();
  // The recorded machine asks to close once two disk numbers have been queried; by then only disk
  // 0 has been listed.
  machine.closeAfterDisks = 2;
  DriveTables tables;

  const DriveEnumerationResult result = enumerateDrives(machine, tables);

  EXPECT_TRUE(result.stoppedByClose);
  EXPECT_EQ(machine.listed, std::vector<int>{0});
  EXPECT_EQ(machine.openDisks, 0);
}

// A disk with lost partitions is offered for repair, as its whole-disk row
// with what its tables no longer describe, and the other disks are listed
// all the same.
TEST(DriveEnumeration, ADiskWithLostPartitionsIsOfferedForRepair) {
  RecordedMachine machine = typicalMachine();
  // Disk 0 reports one lost partition; the offer pairs its whole-disk row with that candidate.
  machine.lostPartitionOnDisk = 0;
  DriveTables tables;

  const DriveEnumerationResult result = enumerateDrives(machine, tables);

  ASSERT_EQ(result.repairOffers.size(), 1u);
  const RepairOffer& offer = result.repairOffers[0];
  EXPECT_EQ(offer.disk.diskIndex.get(), 0u);
  EXPECT_EQ(offer.disk.wholeDisk.get(), 1u);
  ASSERT_EQ(offer.candidates.size(), 1u);
  EXPECT_EQ(offer.candidates[0].startSector.get(), 63u);
  EXPECT_GT(machine.listed.size(), 1u) << "the other disks are listed too";
  EXPECT_EQ(machine.openDisks, 0);

  // A second run on the same tables without the lost partition makes no offer.
  machine.lostPartitionOnDisk = -1;
  EXPECT_TRUE(enumerateDrives(machine, tables).repairOffers.empty());
}

TEST(DriveEnumeration, TooManyVolumesAreLeftOutAndCounted) {
  RecordedMachine machine = typicalMachine();
  // More partitions on disk 3 than the table holds; the rows past capacity are dropped and counted
  // in volumesLeftOut.
  for (std::uint64_t i = 0; i < volumeTableCapacity + 10; ++i) {
    VolumeRecord volume{};
    volume.diskIndex.set(3);
    volume.startSector.set(100 + i);
    volume.sectorCount.set(1);
    machine.partitions[3].push_back(volume);
  }
  DriveTables tables;
  enumerateDrives(machine, tables);

  EXPECT_EQ(tables.volumes.size(), volumeTableCapacity);
  EXPECT_GT(tables.volumesLeftOut, 0U);
}

TEST(DriveEnumeration, ARefreshForADeviceKeepsTheLoadedImagesInTheirSlots) {
  RecordedMachine machine = typicalMachine();
  DriveTables tables;
  enumerateDrives(machine, tables);
  tables.imagePaths = {u"C:\\images\\card.img", u"C:\\images\\disk.vmdk"};
  VolumeRecord imagePartition{};
  imagePartition.diskIndex.set(1);
  imagePartition.startSector.set(2048);
  imagePartition.imagePath.set(u"C:\\images\\disk.vmdk");
  VolumeRecord wholeImage{};
  wholeImage.diskIndex.set(0);
  wholeImage.wholeDisk.set(1);
  wholeImage.imagePath.set(u"C:\\images\\card.img");
  tables.appendVolume(imagePartition);
  tables.appendVolume(wholeImage);

  machine.disks.erase(3);  // the USB stick was pulled out
  // Device rows are rebuilt first and the image rows follow, in their earlier order, with
  // imagePaths unchanged.
  enumerateDrivesKeepingImages(machine, tables);

  EXPECT_FALSE(tables.disks[3].has_value());
  ASSERT_EQ(tables.volumes.size(), 6U) << "C:, D:, the DVD, disk 0, then the two image rows";
  EXPECT_EQ(tables.volumes[4].imagePath.get(), u"C:\\images\\disk.vmdk");
  EXPECT_EQ(tables.volumes[4].diskIndex.get(), 1U);
  EXPECT_EQ(tables.volumes[5].imagePath.get(), u"C:\\images\\card.img");
  EXPECT_EQ(tables.imagePaths, (std::vector<std::u16string>{u"C:\\images\\card.img", u"C:\\images\\disk.vmdk"}));

  // The plain enumeration, unlike the one keeping images, drops the loaded image paths.
  enumerateDrives(machine, tables);
  EXPECT_TRUE(tables.imagePaths.empty()) << "Refresh itself starts without images";
}

}  // namespace
}  // namespace orvicel
