// The NTFS reader's search for a volume's $MFT when its boot sector is
// gone, as the volume probe asks for it (VolumeProbe::ntfsFromMft).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// Searches through `disk`, whose source is open at partition base 0 (the
// whole disk, as the probe sees it); volumes end before `lastSector`.
std::function<bool(std::uint64_t start, std::uint64_t sectors, std::span<std::uint8_t> bootOut)> ntfsStructureSearch(
    const MountedVolume& disk, std::uint64_t lastSector);

}  // namespace orvicel
