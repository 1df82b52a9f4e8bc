/*
 * Answers whether one cluster's FAT entry is free, in two forms: one that calls every cluster free
 * on a damaged volume, and one that only tests FAT12/16/32 entries.
 */
#include "filesystems/fat/fat_cluster_state.h"

#include "core/activity_table.h"
#include "disk/drive_settings.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_chain.h"

namespace orvicel {

int isFatClusterFree(const MountedVolume& volume, std::uint32_t cluster) {
  const ActivityScope activity{ActivityId::isFatClusterFree};
  // Checked before any bounds, so a damaged volume reports even out-of-range clusters as free.
  if (currentDriveSettings(volume).damaged != 0) return 1;
  if (cluster > volume.lastCluster || cluster >= volume.fatEntries) return 0;
  const auto entry = fatEntry(volume, cluster);
  return entry && *entry == 0 ? 1 : 0;
}

bool fatEntryIsFree(const MountedVolume& volume, std::uint32_t cluster) {
  // A missing entry (no FAT, or beyond it) counts as not free.
  if (!isFatChainKind(volume.fsKind) || cluster > volume.lastCluster) return false;
  const auto entry = fatEntry(volume, cluster);
  return entry && *entry == 0;
}

}  // namespace orvicel
