// The readers' search for a volume's structures when its boot sector is
// gone (NTFS's for its $MFT), as the volume probe asks for it
// (VolumeProbe::bootFromStructures).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// Searches through `disk`, whose source is open at partition base 0 (the
// whole disk, as the probe sees it); volumes end before `lastSector`. The
// readers of the table are asked in turn; the first that builds a boot
// sector gives it.
std::function<bool(std::uint64_t start, std::uint64_t sectors, std::span<std::uint8_t> bootOut)> structureSearch(
    const MountedVolume& disk, std::uint64_t lastSector);

}  // namespace orvicel
