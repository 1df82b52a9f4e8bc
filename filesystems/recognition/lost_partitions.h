// The search for volumes a disk's tables no longer describe: from the
// places where a disk's first volume usually starts, it hops from each
// volume found to where the next should begin, recognising extended boot
// records and boot sectors, and rebuilds a partition table from what it
// finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "disk/partitions/rebuilt_table.h"
#include "filesystems/recognition/probe_volume.h"
#include "filesystems/recognition/volume_enumeration.h"

namespace orvicel {

// Sectors read at search positions, over all passes; the search ends after
// the first probe beyond it.
inline constexpr std::uint32_t lostPartitionProbeBudget = 128;

struct LostPartitionSearch {
  std::vector<VolumeRecord> volumes;
  RebuiltTable table;
  std::uint32_t probes = 0;
  // Of the four primary entries in sector 0 as the search found it, those
  // that fit neither their own CHS fields nor a volume at their start.
  int invalidPrimaryEntries = 0;
};

// At most `room` volumes.
LostPartitionSearch searchLostPartitions(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath,
                                         std::size_t room);

// Where to look after `position` (a miss, or a volume's last sector),
// given the size of the last volume found (0: none yet): the first of
// position + 1 and the next 63-, 2,048- and 8-sector boundaries past a
// volume of that size at which a volume is recognised without a boot
// sector of its own (by its structures or a backup copy), else
// position + 1.
std::uint64_t nextSearchPosition(VolumeProbe& probe, std::uint64_t position, std::uint64_t lastVolumeSectors);

// Whether `sector`, read just past `volume`, is the copy of the boot
// sector the volume keeps there (a file system's that keeps its copy at
// the volume's end and names the volume's own size there, NTFS's): the
// volume behind it then starts one sector later. Another volume's boot
// sector there is not a copy.
bool isBootCopyOf(std::span<const std::uint8_t> sector, const VolumeRecord& volume);

// An entry whose CHS fields match its own start or end is judged by its
// extent (non-empty, inside the disk); one whose CHS fields match neither
// is valid only when a volume is recognised at its start.
bool isPrimaryEntryInvalid(VolumeProbe& probe, const MbrEntry& entry);

}  // namespace orvicel
