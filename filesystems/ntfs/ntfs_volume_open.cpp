#include "filesystems/ntfs/ntfs_volume_open.h"

#include <algorithm>

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "disk/disk_events.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/mounted_volume.h"
#include "disk/volume_tables.h"
#include "filesystems/ntfs/ntfs_boot_record_copies.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "filesystems/ntfs/ntfs_tables.h"

namespace orvicel {
namespace {

void applyNtfsGeometry(MountedVolume& volume, const NtfsBootGeometry& g) {
  volume.sectorsPerCluster = g.sectorsPerCluster;
  volume.bytesPerCluster = g.sectorsPerCluster * g.bytesPerSector;
  volume.firstDataSector = 2;
  volume.clusterBase = 0;
  volume.volumeSectors = g.volumeSectors;
  volume.lastCluster = g.lastCluster;
  volume.mftCluster = g.mftCluster;
  volume.mftMirrCluster = g.mftMirrCluster;
  volume.mftRecordBytes = g.recordBytes;
  volume.mftRecordSectors = g.recordSectors;
  volume.mftRecordsPerCluster = g.recordsPerCluster;
}

// The record buffers, $MFT's own record as stored (the record reader
// applies its fixups) and from it $MFT's run list and, unless the file
// system is marked damaged, $Bitmap.
OpenOutcome loadNtfsVolumeTables(MountedVolume& volume, bool damaged) {
  const ActivityScope activity{ActivityId::loadVolumeTables};
  for (auto& record : volume.mftRecords) {
    if (!allocateOrReport(volume, record, volume.mftRecordBytes)) return OpenOutcome::readError;
  }
  if (const auto sector = clusterToSector(volume, volume.mftCluster)) {
    if (volume.source->readSectors(*sector, volume.mftRecords[0].bytes(), volume.mftRecordSectors) == ReadOutcome::deviceGone) {
      return OpenOutcome::stoppedByUser;
    }
  }
  loadNtfsTables(volume, !damaged);
  // Which copy of $MFT's record was used is worth telling: a mirror means
  // the MFT itself is damaged, none that only a search finds its records.
  if (volume.mftRecordSource == MftRecordSource::mirror) {
    volume.source->diskEvents().mountMessage(MountMessage::mftFromMirror, {});
  } else if (volume.mftRecordSource == MftRecordSource::none) {
    volume.source->diskEvents().mountMessage(MountMessage::noMftRecord, {});
  }
  // The free-space scan makes the NTFS map itself, at this size.
  volume.allocationMapBytes = (volume.lastCluster + 1) / 2 + 1;
  return OpenOutcome::opened;
}

// A boot sector may claim any number of clusters; those past the end of
// the source hold nothing of the volume, and the maps sized from the count
// (the free-space scan's two bits per cluster) must stay within what the
// source can hold. Without a known source size the claim stands.
std::uint64_t lastClusterOnSource(const MountedVolume& volume, std::uint64_t claimed) {
  const DiskSource& source = *volume.source;
  const std::uint64_t sourceSectors = source.sourceSectorCount();
  if (sourceSectors == noSector) return claimed;
  const std::uint64_t base = std::min(source.partitionBase(), sourceSectors);
  const std::uint64_t clusters = (sourceSectors - base) / volume.sectorsPerCluster;
  return std::min(claimed, clusters == 0 ? 0 : clusters - 1);
}

}  // namespace

bool NtfsOpener::reads(FsKind kind) const { return kind == FsKind::ntfs; }

FsKind NtfsOpener::recognise(std::span<const std::uint8_t> bootSector) const {
  return hasNtfsSignature(bootSector) ? FsKind::ntfs : FsKind::none;
}

bool NtfsOpener::geometryHolds(std::span<const std::uint8_t> bootSector, FsKind /*kind*/) const {
  return parseNtfsBootSector(bootSector).has_value();
}

std::vector<BootCopy> NtfsOpener::backupBootSectors(std::uint64_t partitionSectors) const {
  if (partitionSectors == 0) return {};
  return {{partitionSectors - 1, FsKind::ntfs}, {partitionSectors, FsKind::ntfs}};
}

std::vector<BootRecordCopy> NtfsOpener::bootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors,
                                                         FsKind kind) const {
  if (kind != FsKind::ntfs) return {};
  return ntfsBootRecordCopies(disk, start, volumeSectors);
}

OpenOutcome NtfsOpener::open(VolumeOpening& opening) {
  MountedVolume& volume = opening.volume;
  const auto g = parseNtfsBootSector(opening.bootSector);
  if (!g || !opening.adoptSectorSize(g->bytesPerSector)) return OpenOutcome::damagedStructure;
  applyNtfsGeometry(volume, *g);
  volume.lastCluster = lastClusterOnSource(volume, g->lastCluster);
  opening.volumeSectors = g->volumeSectors;
  if (!opening.resizeClusterBuffers()) return OpenOutcome::readError;
  return loadNtfsVolumeTables(volume, opening.damaged);
}

std::uint32_t NtfsOpener::defaultSectorsPerCluster(std::uint64_t volumeBytes, FsKind /*kind*/,
                                                   std::uint32_t bytesPerSector) const {
  return ntfsDefaultSectorsPerCluster(volumeBytes, bytesPerSector);
}

OpenOutcome NtfsOpener::locateWithoutBootSector(VolumeOpening& opening) {
  MountedVolume& volume = opening.volume;
  DriveSettings& settings = currentDriveSettings(volume);
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  // NTFS placed by hand, or at the start of the range.
  volume.firstDataSector = 2;
  volume.clusterBase = 0;
  // The placement comes from the user or from a session file: one that
  // does not lie on the source is none.
  const std::uint64_t placedStart = settings.ntfsStartSector.get();
  const std::uint64_t placedCount = settings.ntfsSectorCount.get();
  const bool onSource = placedCount <= noSector - 2 && placedStart <= noSector - 2 - placedCount &&
                        (opening.volumeSectors == noSector || placedStart + placedCount <= opening.volumeSectors);
  if (placedCount != 0 && onSource) {
    volume.clusterBase = placedStart;
    volume.firstDataSector = volume.clusterBase + 2;
    opening.volumeSectors = placedCount;
    volume.volumeSectors = placedCount;
  }
  volume.mftRecordBytes = std::max<std::uint32_t>(1024, sectorBytes);
  volume.mftRecordSectors = volume.mftRecordBytes / sectorBytes;
  const std::uint64_t sectors = opening.volumeSectors == noSector ? 0 : opening.volumeSectors;
  volume.lastCluster = sectors / volume.sectorsPerCluster > 0 ? sectors / volume.sectorsPerCluster - 1 : 0;
  volume.mftRecordsPerCluster = volume.bytesPerCluster / volume.mftRecordBytes;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!allocateOrReport(volume, volume.mftRecords[i], volume.mftRecordBytes)) return OpenOutcome::readError;
  }
  settings.damaged = 1;
  return OpenOutcome::damagedStructure;
}

bool NtfsOpener::buildBootSector(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                                 std::span<std::uint8_t> bootOut) {
  return probeNtfsByMft(volume, bootSector, sizeHint, lastSector, bootOut) == 1;
}

NotLocated NtfsOpener::notLocated(FsKind /*kind*/) const {
  return {.message = std::nullopt, .layoutKind = FsKind::ntfs};
}

// One file is listed under each of its names (hard links, short names):
// a recovery saves it once.
bool NtfsOpener::blocksDuplicates() const { return true; }

}  // namespace orvicel
