// A physical drive's record, from what the storage stack answers about it.
#pragma once

#include <optional>

#include "disk/drives/physical_disk_record.h"
#include "platform/drive_queries.h"

namespace orvicel {

// The record of a drive from its answers; nothing when the drive could not
// be opened, or neither a size nor a descriptor was learnt.
std::optional<PhysicalDiskRecord> physicalDiskRecord(int driveNumber, const platform::PhysicalDriveAnswers& answers);

// Asks the system about drive `driveNumber` ("\\.\PhysicalDrive<n>", or
// "\\.\CDRom<n>" for an optical drive) and makes its record.
std::optional<PhysicalDiskRecord> describePhysicalDrive(int driveNumber, bool optical);

// The sector at which the partition of a drive letter starts, in the
// sectors of the physical drive it lies on.
std::optional<std::uint64_t> partitionStartSectorOfVolume(char letter);

}  // namespace orvicel
