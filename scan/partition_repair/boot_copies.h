// A volume's boot record written back from the copy its file system keeps:
// NTFS's copy in the sector behind its last one, FAT32's at the sector its
// boot sector names (6 by custom) with the FSInfo behind it, exFAT's
// second boot region of 12 sectors. A boot sector that is still a boot
// sector of its kind is left alone, even when it differs from its copy:
// the copy may be the older of the two.
#pragma once

#include <optional>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"
#include "scan/partition_repair/repair_plan.h"

namespace orvicel {

// The writes that restore the volume's boot record: none when it is intact
// (or of a kind without a copy), nothing when it is damaged and no copy
// stands up to the checks.
std::optional<std::vector<PlannedWrite>> bootRecordWrites(DiskSectors& disk, const VolumeRecord& volume);

}  // namespace orvicel
