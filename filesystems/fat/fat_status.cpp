/*
 * Gives a FAT record its status byte. Folders, overwritten kinds, verified ends and live allocated
 * records get fixed codes. Any other record gets the share of the clusters its size needs that are
 * still free in the allocation map, counted as one run from the first cluster on.
 */
#include "filesystems/fat/fat_status.h"

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/ceil_div.h"
#include "disk/mounted_volume.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

std::uint8_t fatFreeClusterPercent(const MountedVolume& volume, const ScanEntry& entry) {
  const ActivityScope activity{ActivityId::fatFreeClusterPercent};
  if (isFolder(entry)) return entryStatusFolder;
  if (entry.kind == entryKindOverwritten || entry.kind == entryKindLikelyOverwritten) return entryStatusNotComputable;
  if (entry.endVerified != 0) return entryStatusFullyFree;
  if (entry.deleted == 0 && entry.allocated != 0) return entryStatusFullyFree;

  const std::uint64_t first = entry.firstCluster.get();
  if (first > volume.lastCluster) return entryStatusNotComputable;
  if (volume.bytesPerCluster == 0) return entryStatusNotComputable;
  const std::uint64_t clusters = ceilDiv(entry.size.get(), volume.bytesPerCluster);
  if (clusters <= 1) return entryStatusFullyFree;

  const AllocationMap& map = volume.allocationMap;
  // Another file's end, confirmed by a checker, right behind the first
  // cluster: only the first cluster is left of this file.
  if (allocMapGet(map, first + 1) == clusterEndConfirmed && allocMapGet(map, first) != clusterEndConfirmed) {
    // With 4 clusters only the first counts: 100 - 3 * 100 / 4 = 25.
    return static_cast<std::uint8_t>(100 - (clusters - 1) * 100 / clusters);
  }
  std::uint64_t cluster = first + 1;
  while (cluster < first + clusters && cluster <= volume.lastCluster && allocMapGet(map, cluster) == 0) ++cluster;
  // First 100 and 4 clusters, with 101 free and 102 used: 100 - (104 - 102) * 100 / 4 = 50;
  // clusters past lastCluster count as not free.
  return static_cast<std::uint8_t>(100 - (first + clusters - cluster) * 100 / clusters);
}

}  // namespace orvicel
