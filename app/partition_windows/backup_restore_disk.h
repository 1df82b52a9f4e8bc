// The disk a partition backup file is to be written back to, found from
// what its header names: the image file at the path it holds when that file
// exists (or a loaded image whose path ends so, when the header had to cut
// it), else the connected physical disk of that name and size. This only
// proposes the disk: the user confirms it, and the whole file is checked
// again against the disk as it is opened.
#pragma once

#include <optional>

#include "app/start_window/drive_tables.h"
#include "disk/volume_record.h"
#include "partition_repair/backup_file.h"

namespace orvicel {

// The whole disk as a start-window row (an image by its path, a physical
// disk by its number); none when nothing connected fits.
std::optional<VolumeRecord> backupRestoreDisk(const BackupTarget& target, const DriveTables& tables, bool imageExists);

}  // namespace orvicel
