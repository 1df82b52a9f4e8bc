#include "app/start_window/disk_partition_listing.h"

#include <algorithm>

#include "disk/partitions/mbr.h"
#include "filesystems/recognition/lost_partitions.h"
#include "filesystems/recognition/volume_enumeration.h"

namespace orvicel {

namespace {

// A run of volumes lying one behind the other ends after this many, so a
// disk of crafted boot sectors cannot keep the listing busy.
constexpr int maxVolumesInARun = 64;

// The probe's volumes lie at absolute sectors of the disk.
bool probeAt(VolumeProbe& probe, std::uint64_t start, VolumeRecord& record) {
  record = VolumeRecord{};
  ProbeRequest request;
  request.start = start;
  return probeVolume(probe, request, record);
}

// A volume no table names is listed once, marked as found by probing.
void listProbedVolume(VolumeRecord volume, DriveTables& tables, DiskPartitionListing& listing) {
  volume.backupUsed.set(1);
  if (tables.appendVolumeIfNew(volume, true)) ++listing.rowsAdded;
}

void listTrailingVolumes(VolumeProbe& probe, const VolumeRecord& last, DiskPartitionListing& listing) {
  const std::uint64_t lastSectors = last.sectorCount.get();
  if (lastSectors == 0) return;
  std::uint64_t position = nextSearchPosition(probe, last.startSector.get() + lastSectors - 1, lastSectors);
  VolumeRecord found;
  for (int run = 0; run < maxVolumesInARun && probeAt(probe, position, found); ++run) {
    found.behindLastPartition.set(1);
    listing.trailingVolumes.push_back(found);
    const std::uint64_t sectors = std::max<std::uint64_t>(found.sectorCount.get(), 1);
    const std::uint64_t next = nextSearchPosition(probe, position + sectors - 1, sectors);
    if (next <= position) break;
    position = next;
  }
}

// Rebuilt rows at the start of a primary entry only repeat the table.
std::vector<RebuiltPartitionEntry> rowsBeyondTheMbr(DiskSectors& disk, std::span<const RebuiltPartitionEntry> rows) {
  const std::vector<std::uint8_t> mbr = readDiskSector(disk, 0);
  std::vector<std::uint32_t> primaryStarts;
  if (mbr.size() >= 512) {
    for (int index = 0; index < 4; ++index) primaryStarts.push_back(mbrEntry(mbr, index).start());
  }
  std::vector<RebuiltPartitionEntry> kept;
  for (const RebuiltPartitionEntry& row : rows) {
    if (std::find(primaryStarts.begin(), primaryStarts.end(), row.entry.start()) == primaryStarts.end()) {
      kept.push_back(row);
    }
  }
  return kept;
}

void probeUsualStarts(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath, DriveTables& tables,
                      DiskPartitionListing& listing) {
  for (const std::uint64_t usualStart : usualVolumeStarts) {
    if (tables.volumeExists(probe.diskIndex, usualStart)) continue;
    std::uint64_t position = usualStart;
    int misses = 0;
    int found = 0;
    while (misses < 2 && found < maxVolumesInARun) {
      VolumeRecord volume;
      if (!probeAt(probe, position, volume) || volume.sectorCount.get() == 0) {
        ++position;
        ++misses;
        continue;
      }
      ++found;
      misses = 0;
      position += volume.sectorCount.get();
      if (isBootCopyOf(readDiskSector(probe.disk, position), volume)) ++position;
      markVolumeOrigin(volume, drive, imagePath);
      listProbedVolume(volume, tables, listing);
    }
  }
}

}  // namespace

std::vector<VolumeRecord> DiskPartitionListing::repairCandidates() const {
  std::vector<VolumeRecord> candidates;
  for (const std::vector<VolumeRecord>* group : {&damagedBoots, &lostVolumes, &trailingVolumes}) {
    for (const VolumeRecord& volume : *group) {
      const bool taken = std::any_of(candidates.begin(), candidates.end(), [&](const VolumeRecord& held) {
        return held.startSector.get() == volume.startSector.get();
      });
      if (!taken) candidates.push_back(volume);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const VolumeRecord& a, const VolumeRecord& b) {
    return a.startSector.get() < b.startSector.get();
  });
  return candidates;
}

DiskPartitionListing listDiskPartitions(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath,
                                        DriveTables& tables) {
  DiskPartitionListing listing;
  // The damaged boot records met while this disk is listed, when the caller
  // keeps no list of its own.
  DamagedBootList ownDamagedBoots;
  if (probe.damagedBoots == nullptr) probe.damagedBoots = &ownDamagedBoots;
  // One more than fits, so that a disk with too many volumes is noticed.
  const DiskVolumes listed = enumeratePartitions(probe, drive, imagePath, tables.volumeRoom() + 1);
  for (const VolumeRecord& volume : listed.volumes) {
    if (tables.appendVolume(volume)) ++listing.rowsAdded;
  }

  const LostPartitionSearch lost = searchLostPartitions(probe, drive, imagePath, RebuiltTable::capacity);
  // What the search found behind a wiped or damaged table is shown as well:
  // the user sees every volume whose boot sector or its copy is intact.
  for (const VolumeRecord& volume : lost.volumes) listProbedVolume(volume, tables, listing);
  if (!listed.volumes.empty()) listTrailingVolumes(probe, listed.volumes.back(), listing);
  listing.rebuiltRows = rowsBeyondTheMbr(probe.disk, lost.table.rows());
  for (const VolumeRecord& volume : lost.volumes) {
    const bool listedThere = std::any_of(listed.volumes.begin(), listed.volumes.end(), [&](const VolumeRecord& row) {
      return row.startSector.get() == volume.startSector.get();
    });
    if (!listedThere) listing.lostVolumes.push_back(volume);
  }

  probeUsualStarts(probe, drive, imagePath, tables, listing);
  listing.damagedBootFound = probe.damagedBoots->found();
  for (const VolumeRecord& damaged : probe.damagedBoots->records()) {
    if (damaged.diskIndex.get() == probe.diskIndex) listing.damagedBoots.push_back(damaged);
  }
  if (probe.damagedBoots == &ownDamagedBoots) probe.damagedBoots = nullptr;
  return listing;
}

}  // namespace orvicel
