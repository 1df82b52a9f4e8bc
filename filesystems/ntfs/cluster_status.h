// Whether a file's clusters are still free in the volume's $Bitmap: the
// chance that a deleted file's data is intact.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// The status a file gets when no bitmap tells.
inline constexpr std::uint32_t freePercentUnknown = 110;

// 1 when the cluster's bit is clear, when the volume has no bitmap or lies
// beyond it, or when the drive is marked damaged (nothing is known then).
bool ntfsIsClusterFree(const MountedVolume& volume, std::uint64_t cluster);

// The share (0-100) of the run list's clusters whose bits are clear;
// freePercentUnknown without a bitmap; 0 when the list has no cluster on
// disk. Clusters beyond the bitmap count as not free.
std::uint32_t ntfsFreeClusterPercent(const MountedVolume& volume, std::span<const std::uint8_t> runList);

}  // namespace orvicel
