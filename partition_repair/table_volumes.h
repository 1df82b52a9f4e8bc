// The volumes a disk's partition tables describe, each judged by the volume
// probe from the sector where the table says it begins, as the drive list
// judges it. One whose own boot sector a reader recognises mounts: a repair
// writes nothing into it. One recognised only through the copy of its boot
// sector is damaged: only such a volume gets its boot record written back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/partitions/sector_reader.h"

namespace orvicel {

struct TableVolume {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  bool mounts = false;
  bool bootDamaged = false;
};

std::vector<TableVolume> tableVolumes(DiskSectors& disk);

// The first volume that mounts and holds any of `count` sectors from
// `first`; null when none does.
const TableVolume* mountingVolumeOver(std::span<const TableVolume> volumes, std::uint64_t first, std::uint64_t count);

}  // namespace orvicel
