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

#include "app/start_window/drive_tables.h"

namespace orvicel {

// One logical drive as the system describes it.
struct LogicalDriveAnswer {
  WindowsVolumeRow volume;   // its letter, label, file system, place on its disk and sizes
  std::u16string shellName;  // the name the shell shows for its root
  std::uint64_t sectorCount = 0;  // as the device reports it; 0 for a drive without a medium
  bool cdrom = false;
};

enum class DiskListingEnd {
  listed,
  // The user chose, in the partition repair, to open a partition of this
  // disk: the enumeration stops and the start window ends.
  partitionChosen,
};

class SystemDriveAnswers {
 public:
  virtual ~SystemDriveAnswers() = default;
  virtual std::vector<LogicalDriveAnswer> logicalDrives() = 0;
  // Opens physical drive `driveNumber` and describes it; nothing when it
  // does not open. The disk stays open until closeDisk.
  virtual std::optional<PhysicalDiskRecord> openDisk(int driveNumber) = 0;
  // Lists the volumes of the open disk into the tables (and offers the
  // partition repair when the disk has lost partitions).
  virtual DiskListingEnd listDisk(int driveNumber, const PhysicalDiskRecord& disk, DriveTables& tables) = 0;
  // Closes the open disk; true when reading it met unreadable sectors.
  virtual bool closeDisk() = 0;
  // The user asked to leave the start window while the enumeration runs.
  virtual bool closeRequested() = 0;
};

struct DriveEnumerationResult {
  bool stoppedByClose = false;
  bool partitionChosen = false;  // the start window ends with the partition chosen in the repair
  bool readErrorsSeen = false;   // at least one disk had unreadable sectors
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
