/*
 * Holds a MountedVolume's choice of settings, its link to a DiskSource and its teardown.
 * bindVolume links volume and source both ways. releaseVolumeTables frees only the loaded tables,
 * while clearMountedVolume also zeroes the geometry. The cluster helpers turn sectors into cluster
 * numbers through clusterBase, which may have wrapped below zero.
 */
#include "disk/mounted_volume.h"

#include <utility>

namespace orvicel {

DriveSettings& currentDriveSettings(MountedVolume& volume) {
  // A null chosenDriveSettings falls back to the volume's own default record, so a usable
  // reference is always returned.
  return volume.chosenDriveSettings ? *volume.chosenDriveSettings : volume.defaultDriveSettings;
}

const DriveSettings& currentDriveSettings(const MountedVolume& volume) {
  return volume.chosenDriveSettings ? *volume.chosenDriveSettings : volume.defaultDriveSettings;
}

DriveSettings* setCurrentDriveSettings(MountedVolume& volume, DriveSettings* settings) {
  // std::exchange stores the new pointer and returns the old one, which is null when the default
  // was in use.
  return std::exchange(volume.chosenDriveSettings, settings);
}

void bindVolume(DiskSource& source, MountedVolume& volume) {
  // Both links are set: reads go through the source, and the source can reach the volume's tables
  // when it closes.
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
  volume.fileSystem = nullptr;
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

// A wrapped clusterBase is a huge unsigned number, so it exceeds firstDataSector only when it
// stands below sector 0. For example, with firstDataSector 10 and 8-sector clusters, cluster 0
// would lie at -6, stored as 2^64-6.
bool clusterBaseBelowZero(const MountedVolume& volume) { return volume.clusterBase > volume.firstDataSector; }

std::uint64_t errorClusterOfSector(const MountedVolume& volume, std::uint64_t sector) {
  // With no cluster size the sector is reported as it is, which also avoids a division by zero.
  if (volume.sectorsPerCluster == 0) return sector;
  // When clusterBase is wrapped, every sector lies past it and the subtraction wraps back into
  // range. For example, sector 10 minus (2^64-6) gives 16, and 16 / 8 gives cluster 2.
  if (!clusterBaseBelowZero(volume) && sector < volume.clusterBase) return sector;
  return (sector - volume.clusterBase) / volume.sectorsPerCluster;
}

}  // namespace orvicel
