// The drive enumeration's questions answered by this machine: the logical
// drives through the volume and free-space queries, the physical drives by
// opening "\\.\PhysicalDriveN" and asking the storage stack, their volumes
// through the partition listing.
#pragma once

#include <atomic>

#include "app/start_window/drive_enumeration.h"
#include "disk/source_with_volume.h"

namespace orvicel::win32 {

class SystemDrives final : public SystemDriveAnswers {
 public:
  std::vector<LogicalDriveAnswer> logicalDrives() override;
  std::optional<PhysicalDiskRecord> openDisk(int driveNumber) override;
  DiskPartitionListing listDisk(int driveNumber, const PhysicalDiskRecord& disk, DriveTables& tables) override;
  bool closeDisk() override;
  bool closeRequested() override { return closeRequested_.load(); }

  // The user left the start window while the enumeration runs.
  void requestClose() { closeRequested_.store(true); }

  // The source every disk is opened and read through (and, while no
  // enumeration runs, the images the window loads).
  SourceWithVolume& opened() { return opened_; }

 private:
  bool readsSectors();

  SourceWithVolume opened_;
  std::atomic<bool> closeRequested_{false};
};

}  // namespace orvicel::win32
