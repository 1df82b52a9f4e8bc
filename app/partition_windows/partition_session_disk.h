// The disk a partition session file searched, as a start-window row to
// search again: an image by its path, a physical disk by its name among
// the disks connected now, by its name and size.
#pragma once

#include <optional>

#include "app/start_window/drive_tables.h"
#include "app/start_window/saved_disk_lookup.h"
#include "app/startup/outer_loop.h"
#include "disk/volume_record.h"
#include "scan/partition_search/partition_session_file.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

struct PartitionSessionDisk {
  SavedDiskOutcome outcome = SavedDiskOutcome::missing;
  VolumeRecord record;  // when found
};
// Missing when the file names a physical disk that is not connected;
// `choose` is asked when several connected disks share its name and size.
PartitionSessionDisk partitionSessionDisk(const PartitionSession& session, const DriveTables& tables,
                                          const IdenticalDiskChooser& choose);

// How a scan session records the scan mode the user chose (a volume
// explored without a choice counts as a deep scan).
SessionScanMode sessionScanModeOf(PartitionSearchMode mode);

}  // namespace orvicel
