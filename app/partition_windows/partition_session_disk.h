// The disk a partition session file searched, as a start-window row to
// search again: an image by its path, a physical disk by its name among
// the disks connected now.
#pragma once

#include <optional>

#include "app/start_window/drive_tables.h"
#include "app/startup/outer_loop.h"
#include "disk/volume_record.h"
#include "scan/partition_search/partition_session_file.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

// None when the file names a physical disk that is not connected.
std::optional<VolumeRecord> partitionSessionDisk(const PartitionSession& session, const DriveTables& tables);

// How a scan session records the scan mode the user chose (a volume
// explored without a choice counts as a deep scan).
SessionScanMode sessionScanModeOf(PartitionSearchMode mode);

}  // namespace orvicel
