// A volume's boot record written back from the copy its file system keeps:
// NTFS's copy in the sector behind its last one, FAT32's at the sector its
// boot sector names (6 by custom) with the FSInfo behind it, exFAT's
// second boot region of 12 sectors. A boot sector that is still a boot
// sector of its kind is left alone, even when it differs from its copy:
// the copy may be the older of the two.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"
#include "scan/partition_repair/repair_plan.h"

namespace orvicel {

// The writes that restore the volume's boot record: none when it is intact
// (or of a kind without a copy), nothing when it is damaged and no copy
// stands up to the checks.
std::optional<std::vector<PlannedWrite>> bootRecordWrites(DiskSectors& disk, const VolumeRecord& volume);

// Whether a sector is the boot sector of a volume of any kind the readers know.
bool holdsVolumeBootSector(std::span<const std::uint8_t> sector);

// Whether the sector at start + count holds the copy of the boot sector of
// an NTFS volume of `count` sectors at `start` (the copy then belongs to
// the volume).
bool ntfsCopyAt(DiskSectors& disk, std::uint64_t start, std::uint64_t count);

}  // namespace orvicel
