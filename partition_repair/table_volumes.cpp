/*
 * Probes each slot of the disk's partition layout as a volume, keeping only what a repair needs:
 * where it lies, whether it mounts, and whether its boot sector is damaged. mountingVolumeOver
 * then tests a stretch of sectors against that list.
 */
#include "partition_repair/table_volumes.h"

#include <algorithm>

#include "disk/partitions/partition_layout.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {

std::vector<TableVolume> tableVolumes(DiskSectors& disk) {
  std::vector<TableVolume> volumes;
  VolumeProbe probe(disk);
  for (const PartitionSlot& slot : readPartitionLayout(disk).slots) {
    ProbeRequest request;
    request.start = slot.start;
    request.mbrEntry = slot.mbrEntry;
    request.gptEntry = slot.gptEntry;
    VolumeRecord record;
    // A slot that does not probe is left out, so it counts as neither mounting nor damaged.
    if (!probeVolume(probe, request, record)) continue;
    const std::u16string name = record.fileSystemName.get();
    const bool recognised = !name.empty() && name != u"UNKNOWN";
    // A volume found through its boot sector's copy or through the MFT is treated as not mounting,
    // even when recognised.
    const bool throughCopy = record.backupUsed.get() != 0 || record.foundThroughMft.get() != 0;
    TableVolume volume;
    volume.start = slot.start;
    // A disk without a table is as long as the volume at its sector 0 says.
    volume.count = slot.count != 0 ? std::max(slot.count, record.sectorCount.get()) : record.sectorCount.get();
    volume.mounts = recognised && !throughCopy;
    volume.bootDamaged = recognised && record.backupUsed.get() != 0;
    volumes.push_back(volume);
  }
  return volumes;
}

const TableVolume* mountingVolumeOver(std::span<const TableVolume> volumes, std::uint64_t first, std::uint64_t count) {
  for (const TableVolume& volume : volumes) {
    if (!volume.mounts || count == 0) continue;
    // Half-open ranges: a volume at 2048 of 100 sectors ends before 2148, so a write starting at
    // 2148 is apart.
    const bool apart = first >= volume.start + volume.count || volume.start >= first + count;
    if (!apart) return &volume;
  }
  return nullptr;
}

}  // namespace orvicel
