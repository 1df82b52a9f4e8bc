#include "app/partition_windows/partition_session_disk.h"

namespace orvicel {
namespace {

VolumeRecord wholeDisk(std::uint64_t sectors) {
  VolumeRecord record{};
  record.wholeDisk.set(1);
  record.diskIndex.set(letterDiskIndex);
  record.sectorCount.set(sectors);
  return record;
}

}  // namespace

std::optional<VolumeRecord> partitionSessionDisk(const PartitionSession& session, const DriveTables& tables) {
  if (session.image) {
    VolumeRecord record = *session.image;
    record.wholeDisk.set(1);
    record.startSector.set(0);
    record.sectorCount.set(session.totalSectors);
    record.imagePath.set(session.source);
    return record;
  }
  for (std::size_t index = 0; index < tables.disks.size(); ++index) {
    const std::optional<PhysicalDiskRecord>& disk = tables.disks[index];
    if (!disk || disk->name.get() != session.source) continue;
    VolumeRecord record = wholeDisk(session.totalSectors);
    record.diskIndex.set(static_cast<std::uint32_t>(index));
    record.bytesPerSector.set(disk->bytesPerSector.get());
    record.displayLabel.set(session.source);
    return record;
  }
  return std::nullopt;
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
  return SessionScanMode::deep;
}

}  // namespace orvicel
