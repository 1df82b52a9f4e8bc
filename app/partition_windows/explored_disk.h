// The whole disk under the source the explorer explores, as the start
// window lists it: what the repair offered beside the explorer opens.
#pragma once

#include <optional>
#include <span>

#include "disk/volume_record.h"

namespace orvicel {

// `explored` itself when it is a whole disk, else the start window's
// whole-disk row of the same image or physical drive; none for a drive
// letter (a volume, never a disk to repair) or a disk the rows do not list.
std::optional<VolumeRecord> diskOfExploredSource(const VolumeRecord& explored, std::span<const VolumeRecord> rows);

}  // namespace orvicel
