// A volume's boot record written back from the copy its file system keeps
// (which copies, and which checks they must pass, the file system's reader
// says). Only a damaged boot record is written: a first sector that names
// a file system belongs to that file system (of another kind it is a live
// volume made over this one; of this kind with a geometry that holds it
// may be newer than its copy), and the volume probe must itself take the
// volume through its copy.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"
#include "partition_repair/repair_plan.h"

namespace orvicel {

// The writes that restore the volume's boot record: none when it is not
// damaged (or of a kind without a copy), nothing when it is damaged and no
// copy stands up to the checks.
std::optional<std::vector<PlannedWrite>> bootRecordWrites(DiskSectors& disk, const VolumeRecord& volume);

// Whether a sector is the boot sector of a volume of any kind the readers know.
bool holdsVolumeBootSector(std::span<const std::uint8_t> sector);

// Whether the sector just past the volume holds the copy of its boot sector
// that its kind keeps there (NTFS's, naming the volume's size): the copy
// then belongs to the volume.
bool bootCopyJustPast(DiskSectors& disk, const VolumeRecord& volume);

}  // namespace orvicel
