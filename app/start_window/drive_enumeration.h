// Filling the drive tables from what the system answers about its drives:
// the logical drives Windows reports, each physical drive that opens with
// the volumes on it, then a row for every drive letter no partition row
// carries and one for every physical disk as a whole. The answers come
// through an interface, so the table building is the same for the real
// drives and for recorded answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/start_window/disk_partition_listing.h"
#include "app/start_window/drive_tables.h"

namespace orvicel {

// One logical drive as the system describes it.
struct LogicalDriveAnswer {
  WindowsVolumeRow volume;   // its letter, label, file system, place on its disk and sizes
  std::u16string shellName;  // the name the shell shows for its root
  std::uint64_t sectorCount = 0;  // as the device reports it; 0 for a drive without a medium
  bool cdrom = false;
};

class SystemDriveAnswers {
 public:
  virtual ~SystemDriveAnswers() = default;
  virtual std::vector<LogicalDriveAnswer> logicalDrives() = 0;
  // Opens physical drive `driveNumber` and describes it; nothing when it
  // does not open. The disk stays open until closeDisk.
  virtual std::optional<PhysicalDiskRecord> openDisk(int driveNumber) = 0;
  // Lists the volumes of the open disk into the tables, with what its
  // tables no longer describe.
  virtual DiskPartitionListing listDisk(int driveNumber, const PhysicalDiskRecord& disk, DriveTables& tables) = 0;
  // Closes the open disk; true when reading it met unreadable sectors.
  virtual bool closeDisk() = 0;
  // The user asked to leave the start window while the enumeration runs.
  virtual bool closeRequested() = 0;
};

// A disk whose listing found lost partitions, damaged boot records or lost
// table entries: the window offers the repair of it once the drives are
// listed.
struct RepairOffer {
  VolumeRecord disk{};  // its whole-disk row
  std::vector<VolumeRecord> candidates;
};

struct DriveEnumerationResult {
  bool stoppedByClose = false;
  bool readErrorsSeen = false;  // at least one disk had unreadable sectors
  std::vector<RepairOffer> repairOffers;
};

// Clears the tables and fills them.
DriveEnumerationResult enumerateDrives(SystemDriveAnswers& answers, DriveTables& tables);

// Lists the drives again without unloading the images: a disk plugged in
// or pulled out changes the drives, not the images the user opened. The
// images' rows come back after the drives' rows, in their slots.
DriveEnumerationResult enumerateDrivesKeepingImages(SystemDriveAnswers& answers, DriveTables& tables);

// The row of a drive letter; nothing for a drive without sectors (no medium).
std::optional<VolumeRecord> letterRow(const LogicalDriveAnswer& drive);

// The row of a physical disk as a whole.
VolumeRecord wholeDiskRow(int driveNumber, const PhysicalDiskRecord& disk);

}  // namespace orvicel
