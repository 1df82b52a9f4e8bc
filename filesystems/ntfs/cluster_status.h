// Whether a file's clusters are still free in the volume's $Bitmap: the
// chance that a deleted file's data is intact.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// The status a file gets when no bitmap tells.
inline constexpr std::uint32_t freePercentUnknown = 110;

enum class ClusterUse : std::uint8_t { free, used, unknown };

// What the volume's $Bitmap says of one cluster: its bit clear or set; or
// unknown when there is no bitmap to ask (none read, the cluster beyond
// it, or a drive marked damaged, whose bitmap cannot be trusted). Unknown
// is never free: a live file must not turn deleted because its volume's
// bitmap was lost.
ClusterUse ntfsClusterUse(const MountedVolume& volume, std::uint64_t cluster);

// The share (0-100) of the run list's clusters whose bits are clear;
// freePercentUnknown without a bitmap to ask (as for ntfsClusterUse); 0 when the list has no cluster on
// disk. Clusters beyond the bitmap count as not free.
std::uint32_t ntfsFreeClusterPercent(const MountedVolume& volume, std::span<const std::uint8_t> runList);

}  // namespace orvicel
