#include "disk/mounted_volume.h"

#include <utility>

#include "core/little_endian.h"

namespace orvicel {

DriveSettings& currentDriveSettings(MountedVolume& volume) {
  return volume.chosenDriveSettings ? *volume.chosenDriveSettings : volume.defaultDriveSettings;
}

const DriveSettings& currentDriveSettings(const MountedVolume& volume) {
  return volume.chosenDriveSettings ? *volume.chosenDriveSettings : volume.defaultDriveSettings;
}

DriveSettings* setCurrentDriveSettings(MountedVolume& volume, DriveSettings* settings) {
  return std::exchange(volume.chosenDriveSettings, settings);
}

void bindVolume(DiskSource& source, MountedVolume& volume) {
  volume.source = &source;
  source.attachVolume(&volume);
}

void releaseVolumeTables(MountedVolume& volume) {
  volume.fat = {};
  volume.fatBytes = 0;
  volume.fatEntries = 0;
  volume.allocationMap.release();
  volume.allocationMapBytes = 0;
  volume.allocationBitmap = {};
  volume.allocationBitmapBytes = 0;
  for (auto& record : volume.mftRecords) record = {};
  volume.mftRunList.clear();
  volume.mftRecordSource = MftRecordSource::none;
}

void clearMountedVolume(MountedVolume& volume) {
  releaseVolumeTables(volume);
  volume.fsKind = FsKind::none;
  volume.sectorsPerCluster = 0;
  volume.bytesPerCluster = 0;
  volume.firstDataSector = 0;
  volume.clusterBase = 0;
  volume.rootDirSector = 0;
  volume.rootCluster = 0;
  volume.lastCluster = 0;
  volume.mftCluster = 0;
  volume.mftMirrCluster = 0;
  volume.mftRecordBytes = 0;
  volume.mftRecordSectors = 0;
  volume.mftRecordsPerCluster = 0;
  volume.lastSector = noSector;
  volume.volumeSectors = noSector;
  volume.bootSectorPosition = 0;
  volume.bootSector.fill(0);
  volume.driveLetter = 0;
  volume.freeClusterCount = 0;
}

std::optional<std::uint32_t> fatEntry(const MountedVolume& volume, std::uint64_t cluster) {
  if (volume.fat.empty() || cluster >= volume.fatEntries) return std::nullopt;
  const auto* table = reinterpret_cast<const std::uint8_t*>(volume.fat.data());
  switch (volume.fsKind) {
    case FsKind::fat12: {
      // Two entries share three bytes: an even cluster takes the low 12 bits
      // of the 16-bit value at cluster x 1.5, an odd one the high 12.
      const std::uint64_t offset = cluster * 3 / 2;
      if (offset + 1 >= volume.fatBytes) return std::nullopt;
      const std::uint16_t pair = loadLittleEndian<std::uint16_t>(table + offset);
      return (cluster & 1) != 0 ? pair >> 4 : pair & 0x0FFF;
    }
    case FsKind::fat16:
      return loadLittleEndian<std::uint16_t>(table + cluster * 2);
    case FsKind::fat32:
      // The top four bits are reserved and may hold anything.
      return loadLittleEndian<std::uint32_t>(table + cluster * 4) & 0x0FFFFFFF;
    case FsKind::exfat:
      return loadLittleEndian<std::uint32_t>(table + cluster * 4);
    default:
      return std::nullopt;
  }
}

bool clusterBaseBelowZero(const MountedVolume& volume) { return volume.clusterBase > volume.firstDataSector; }

std::uint64_t errorClusterOfSector(const MountedVolume& volume, std::uint64_t sector) {
  if (volume.sectorsPerCluster == 0) return sector;
  if (!clusterBaseBelowZero(volume) && sector < volume.clusterBase) return sector;
  return (sector - volume.clusterBase) / volume.sectorsPerCluster;
}

}  // namespace orvicel
