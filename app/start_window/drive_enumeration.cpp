/*
 * Fills the drive tables from SystemDriveAnswers in a fixed order. The Windows volumes come first,
 * without floppies. Then each physical disk number below physicalDiskCapacity is opened, listed
 * and closed. Then each drive letter that no partition row carries gets its own row, and last each
 * named disk with a known size gets a whole-disk row. enumerateDrivesKeepingImages saves the image
 * paths and image rows around this and appends the rows back.
 */
#include "app/start_window/drive_enumeration.h"

namespace orvicel {

namespace {

constexpr std::u16string_view unnamedVolumeLabel = u"NO NAME";

bool isFloppyLetter(char letter) {
  return letter == 'A' || letter == 'B' || letter == 'a' || letter == 'b';
}

// A zero-size disk has its name emptied in enumerateDrives, so this test leaves it without a row.
bool listsAsWholeDisk(const PhysicalDiskRecord& disk) {
  return disk.sizeBytes.get() != ~std::uint64_t{0} && !disk.name.get().empty();
}

}  // namespace

std::optional<VolumeRecord> letterRow(const LogicalDriveAnswer& drive) {
  // A drive without a medium reports zero sectors and gets no row.
  if (drive.sectorCount == 0) return std::nullopt;
  VolumeRecord row{};
  row.diskIndex.set(letterDiskIndex);
  row.displayLabel.set(drive.shellName);
  row.foundLabel.set(drive.volume.label.empty() ? unnamedVolumeLabel : std::u16string_view(drive.volume.label));
  row.fileSystemName.set(drive.volume.fileSystemName);
  row.serial.set(drive.volume.serial);
  row.driveLetter = drive.volume.letter;
  row.setFreeBytes(static_cast<double>(drive.volume.freeBytes));
  // The device's last sector is not part of the volume.
  row.sectorCount.set(drive.sectorCount - 1);
  row.bytesPerSector.set(drive.volume.bytesPerSector);
  row.opticalDrive.set(drive.cdrom ? 1 : 0);
  return row;
}

VolumeRecord wholeDiskRow(int driveNumber, const PhysicalDiskRecord& disk) {
  VolumeRecord row{};
  row.diskIndex.set(static_cast<std::uint32_t>(driveNumber));
  row.displayLabel.set(disk.name.get());
  row.foundLabel.set(disk.name.get());
  row.sectorCount.set(disk.sectorCount.get());
  row.bytesPerSector.set(disk.bytesPerSector.get());
  row.usb.set(disk.usb.get());
  row.usbFlash.set(disk.usbFlash.get());
  row.flash.set(disk.flash.get());
  row.wholeDisk.set(1);
  return row;
}

DriveEnumerationResult enumerateDrives(SystemDriveAnswers& answers, DriveTables& tables) {
  tables.clear();
  DriveEnumerationResult result;

  std::vector<LogicalDriveAnswer> letters = answers.logicalDrives();
  // Letters A and B are dropped in either case, so they are neither recorded as Windows volumes
  // nor given letter rows.
  std::erase_if(letters, [](const LogicalDriveAnswer& drive) { return isFloppyLetter(drive.volume.letter); });
  for (const LogicalDriveAnswer& drive : letters) tables.windowsVolumes.push_back(drive.volume);

  for (int driveNumber = 0; driveNumber < static_cast<int>(physicalDiskCapacity); ++driveNumber) {
    // Checked before each disk. When the user asks to close, the tables keep what was listed so
    // far, and no letter or whole-disk rows are added.
    if (answers.closeRequested()) {
      result.stoppedByClose = true;
      return result;
    }
    std::optional<PhysicalDiskRecord> disk = answers.openDisk(driveNumber);
    if (!disk) continue;
    if (disk->sizeBytes.get() == 0) {
      // Listed nowhere: a card reader without a card, a drive that died.
      disk->name.set(u"");
    } else if (const DiskPartitionListing listing = answers.listDisk(driveNumber, *disk, tables);
               listing.repairWorthOffering()) {
      result.repairOffers.push_back({wholeDiskRow(driveNumber, *disk), listing.repairCandidates()});
    }
    // Even a zero-size disk keeps its record in its slot.
    tables.disks[static_cast<std::size_t>(driveNumber)] = disk;
    if (answers.closeDisk()) result.readErrorsSeen = true;
  }

  for (const LogicalDriveAnswer& drive : letters) {
    // The letter is already carried by a row that a partition listing added.
    if (tables.letterListed(drive.volume.letter)) continue;
    const std::optional<VolumeRecord> row = letterRow(drive);
    if (!row || !tables.appendVolume(*row)) continue;
    for (WindowsVolumeRow& volume : tables.windowsVolumes) {
      // The total comes from the shortened sector count, so for 999 sectors of 512 bytes it is
      // 511,488 bytes.
      if (volume.letter == drive.volume.letter) volume.totalBytes = row->sectorCount.get() * drive.volume.bytesPerSector;
    }
  }

  for (std::size_t driveNumber = 0; driveNumber < tables.disks.size(); ++driveNumber) {
    const std::optional<PhysicalDiskRecord>& disk = tables.disks[driveNumber];
    if (disk && listsAsWholeDisk(*disk)) tables.appendVolume(wholeDiskRow(static_cast<int>(driveNumber), *disk));
  }
  return result;
}

DriveEnumerationResult enumerateDrivesKeepingImages(SystemDriveAnswers& answers, DriveTables& tables) {
  // enumerateDrives clears the tables, so the image paths and rows are taken out first. The rows
  // return after the drives' rows.
  std::vector<std::u16string> images = std::move(tables.imagePaths);
  std::vector<VolumeRecord> imageRows;
  for (const VolumeRecord& row : tables.volumes) {
    if (!row.imagePath.get().empty()) imageRows.push_back(row);
  }
  const DriveEnumerationResult result = enumerateDrives(answers, tables);
  tables.imagePaths = std::move(images);
  for (const VolumeRecord& row : imageRows) tables.appendVolume(row);
  return result;
}

}  // namespace orvicel
