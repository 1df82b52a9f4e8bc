/*
 * Turns a saved partition session back into a whole-disk row to search again. An image session
 * reuses its stored record, while a physical disk is looked up by name and sector count among the
 * connected disks. Also maps the chosen search mode to the mode a scan session records.
 */
#include "app/partition_windows/partition_session_disk.h"

namespace orvicel {
namespace {

// A zeroed row marked as a whole disk with the given sector count. The caller replaces
// letterDiskIndex with the found disk's index.
VolumeRecord wholeDisk(std::uint64_t sectors) {
  VolumeRecord record{};
  record.wholeDisk.set(1);
  record.diskIndex.set(letterDiskIndex);
  record.sectorCount.set(sectors);
  return record;
}

}  // namespace

PartitionSessionDisk partitionSessionDisk(const PartitionSession& session, const DriveTables& tables,
                                          const IdenticalDiskChooser& choose) {
  // An image needs no lookup: its stored record is set to start at sector 0, span the session's
  // total sectors, and take the session source as its path.
  if (session.image) {
    VolumeRecord record = *session.image;
    record.wholeDisk.set(1);
    record.startSector.set(0);
    record.sectorCount.set(session.totalSectors);
    record.imagePath.set(session.source);
    return {SavedDiskOutcome::found, record};
  }
  SavedDisk saved;
  saved.name = session.source;
  saved.sectorCount = session.totalSectors;
  const SavedDiskLookup lookup = findSavedDisk(saved, tables, choose);
  // Any outcome other than found comes back with an empty record.
  if (lookup.outcome != SavedDiskOutcome::found) return {lookup.outcome, VolumeRecord{}};
  const PhysicalDiskRecord& disk = *tables.disks[lookup.disk];
  VolumeRecord record = wholeDisk(session.totalSectors);
  record.diskIndex.set(lookup.disk);
  record.bytesPerSector.set(disk.bytesPerSector.get());
  record.displayLabel.set(disk.name.get());
  return {SavedDiskOutcome::found, record};
}

SessionScanMode sessionScanModeOf(PartitionSearchMode mode) {
  switch (mode) {
    case PartitionSearchMode::fastDetect:
      return SessionScanMode::fast;
    case PartitionSearchMode::rawScan:
      return SessionScanMode::raw;
    case PartitionSearchMode::rawScanFromStart:
      return SessionScanMode::reverseRaw;
    case PartitionSearchMode::none:
    case PartitionSearchMode::deepDetect:
      break;
  }
  // none, deepDetect and any value outside the switch are all recorded as deep.
  return SessionScanMode::deep;
}

}  // namespace orvicel
