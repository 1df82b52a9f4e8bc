// Whether each record of a backup may be written back where it says. What
// a record's first sector holds (a partition table, a volume's boot sector
// of some kind, or neither) is what it restores, and its place must be one
// for that: a partition table goes to sector 0 or into the extended
// partition, never over a volume's boot sector; a boot sector goes neither
// over a partition table nor over a boot sector of another kind; and no
// record reaches into a volume that mounts past the boot area at its start.
// A record of neither (zeros, the undo of a repair) may go anywhere else.
#pragma once

#include <optional>

#include "disk/partitions/sector_reader.h"
#include "partition_repair/backup_file.h"

namespace orvicel {

// The first record that does not fit its place (recordMisplaced), or the
// sector it needs that cannot be read (recordOutsideDisk); none when all fit.
std::optional<BackupCheckFailure> misplacedRecord(DiskSectors& disk, const PartitionBackup& backup);

}  // namespace orvicel
