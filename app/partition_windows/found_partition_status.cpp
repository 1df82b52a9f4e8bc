/*
 * Judges found partitions against the disk's current table. readDiskTable reads the table once and
 * records the file system recognised at each slot's start; foundPartitionStatus then compares each
 * found record with that table. A find is Ok when a listed row starts where it does and holds it
 * within the slack. It is Overwritten when it is damaged or overlaps a listed row, and Lost
 * otherwise. foundRowLook and foundStatusName map the result for the rows and the output.
 */
#include "app/partition_windows/found_partition_status.h"

#include <algorithm>

#include "app/partition_windows/found_partition_rows.h"
#include "disk/partitions/partition_layout.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {
namespace {

// A file system does not always fill its partition to the last sector (an
// NTFS volume leaves out its boot sector copy, ext rounds to its blocks):
// a table row up to this much larger than the volume still holds it.
constexpr std::uint64_t slackBytes = 1024 * 1024;

bool listedHoldsFind(const ListedPartition& listed, const VolumeRecord& found, std::uint32_t sectorBytes) {
  const std::uint64_t sectors = found.sectorCount.get();
  if (listed.start != found.startSector.get() || listed.count < sectors) return false;
  // A row with no recognised file system at its start matches on extent alone. A row that has one
  // must name the same file system as the find.
  if (!listed.liveFileSystem.empty() && listed.liveFileSystem != found.fileSystemName.get()) return false;
  // The slack in sectors: with 512-byte sectors 1 MiB is 2048 sectors, and with 4096-byte sectors
  // it is 256. A sector size of 0 is treated as 1 so the division never divides by zero.
  return (listed.count - sectors) <= slackBytes / std::max<std::uint32_t>(sectorBytes, 1);
}

bool overlaps(const ListedPartition& listed, std::uint64_t start, std::uint64_t count) {
  // A zero-length find still counts as one sector, so it overlaps any row that contains its start.
  const std::uint64_t end = start + std::max<std::uint64_t>(count, 1);
  return listed.start < end && start < listed.start + listed.count;
}

}  // namespace

DiskTable readDiskTable(DiskSectors& disk) {
  DiskTable table;
  table.sectorBytes = disk.sectorBytes();
  for (const PartitionSlot& slot : readPartitionLayout(disk).slots) {
    if (slot.origin == SlotOrigin::wholeDisk) {
      // As the drive list sees such a disk: one volume when one is
      // recognised at its sector 0.
      VolumeProbe probe(disk);
      VolumeRecord volume;
      if (probeVolume(probe, ProbeRequest{}, volume)) {
        table.partitions.push_back({.start = 0, .count = disk.sectorCount(), .liveFileSystem = {}});
      }
      continue;
    }
    VolumeProbe probe(disk);
    VolumeRecord live;
    ProbeRequest atStart;
    atStart.start = slot.start;
    const bool recognised = probeVolume(probe, atStart, live);
    table.partitions.push_back({slot.start, slot.count, recognised ? live.fileSystemName.get() : std::u16string()});
  }
  return table;
}

FoundStatus foundPartitionStatus(const VolumeRecord& found, const DiskTable& table) {
  const std::span<const ListedPartition> listed = table.partitions;
  const bool wholeDisk = isWholeDiskFind(found);
  // Whole-disk finds skip the Ok test and go straight to the damaged and overlap checks.
  if (!wholeDisk && std::any_of(listed.begin(), listed.end(), [&](const ListedPartition& partition) {
        return listedHoldsFind(partition, found, table.sectorBytes);
      }))
    return FoundStatus::ok;
  if (found.damaged.get() == 1) return FoundStatus::overwritten;
  const std::uint64_t start = found.startSector.get();
  const std::uint64_t count = found.sectorCount.get();
  const bool covered = std::any_of(listed.begin(), listed.end(),
                                   [&](const ListedPartition& partition) { return overlaps(partition, start, count); });
  return covered ? FoundStatus::overwritten : FoundStatus::lost;
}

std::vector<FoundStatus> foundPartitionStatuses(std::span<const VolumeRecord> found, const DiskTable& table) {
  std::vector<FoundStatus> statuses;
  statuses.reserve(found.size());
  for (const VolumeRecord& record : found) statuses.push_back(foundPartitionStatus(record, table));
  return statuses;
}

std::u16string_view foundStatusName(FoundStatus status) {
  // In the order of FoundStatus.
  static constexpr std::u16string_view names[] = {u"Ok", u"Lost", u"Overwritten"};
  // The cast indexes by the enum's values 0, 1 and 2, so the array's order must follow
  // FoundStatus.
  return names[static_cast<std::size_t>(status)];
}

FoundRowLook foundRowLook(const VolumeRecord& found, FoundStatus status) {
  if (status == FoundStatus::ok) return FoundRowLook::listed;
  // A find made through the MFT keeps its own look whether it is lost or overwritten. Ok rows take
  // the listed look before this check.
  if (found.foundThroughMft.get() == 1) return FoundRowLook::foundThroughMft;
  return status == FoundStatus::lost ? FoundRowLook::lost : FoundRowLook::overwritten;
}

}  // namespace orvicel
