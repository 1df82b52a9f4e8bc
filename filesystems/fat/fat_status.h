// How recoverable a FAT entry looks: the status byte of its record.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// 120 for a folder. While the explorer's listing is off: 110 for a deleted
// record, 0 for any other. Kinds 2 and 3: 110; end verified: 100; an
// existing record: 100. Otherwise the share (0-100) of the clusters from
// the first one on, as many as the size needs, that run on free in the
// allocation map (the first cluster counts as the file's own): 100 when
// all do. 110 when the first cluster lies beyond the volume.
std::uint8_t fatFreeClusterPercent(const MountedVolume& volume, const ScanEntry& entry);

}  // namespace orvicel
