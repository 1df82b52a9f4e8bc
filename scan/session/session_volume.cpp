/*
 * Ties a session to the volume it scanned. On save, fillSessionVolume writes the volume record,
 * drive letter, disk-record area and drive settings, taking the place, size, serial and file
 * system from the mount. On load, sessionVolumePlace gives the place to mount again, and
 * checkSessionVolume compares the mounted volume with the record and checks that the stored scan
 * position lies on it. Sector counts that are unknown come out as 0 in the record, and a volume
 * with no known end sets no end limit.
 */
#include "scan/session/session_volume.h"

#include <cstring>
#include <limits>

#include "core/little_endian.h"
#include "filesystems/file_system/file_system.h"
#include "scan/session/session_restore.h"

namespace orvicel {
namespace {

// One past the last sector of the volume, in its source's sectors.
std::uint64_t volumeEndSector(const MountedVolume& volume) {
  if (volume.volumeSectors != noSector) return volume.volumeSectors;
  // With neither count known the end is UINT64_MAX, so any nextSector passes the end check.
  return volume.lastSector == noSector ? std::numeric_limits<std::uint64_t>::max() : volume.lastSector + 1;
}

std::uint64_t volumeSectorCount(const MountedVolume& volume) {
  // Unlike volumeEndSector, an unknown size gives 0 here; that 0 is what gets stored and compared.
  return volume.volumeSectors != noSector ? volume.volumeSectors
         : volume.lastSector != noSector  ? volume.lastSector + 1
                                          : 0;
}

std::uint64_t checkedProduct(std::uint64_t a, std::uint64_t b) {
  // Saturates instead of wrapping: 2^60 sectors of 32 bytes gives UINT64_MAX. A factor of 0 gives
  // 0.
  return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                      : a * b;
}

// The source's size in bytes: its sectors times its own sector size.
std::uint64_t sourceBytes(const DiskSource& source) {
  const std::uint64_t sectors = source.sourceSectorCount();
  return sectors == noSector ? 0 : checkedProduct(sectors, source.sourceBytesPerSector());
}

// What a load checks comes from the mount, whatever the chosen row said.
void fillVolumeRecord(VolumeRecord& record, const MountedVolume& volume, const SessionSource& source) {
  // Starts from the user's chosen row, or from a blank record, and then overwrites every field a
  // load compares with what the mount found.
  record = source.chosen != nullptr ? *source.chosen : VolumeRecord{};
  // A diskIndex of -1 is stored as 0xFFFFFFFF by the unsigned conversion.
  record.diskIndex.set(static_cast<std::uint32_t>(source.diskIndex));
  if (volume.source != nullptr) {
    record.startSector.set(volume.source->partitionBase());
    record.bytesPerSector.set(volume.source->sourceBytesPerSector());
  }
  record.sectorCount.set(volumeSectorCount(volume));
  record.serial.set(volumeSerial(volume));
  record.mountedKind.set(static_cast<std::uint32_t>(volume.fsKind));
  // Without a chosen row, the record carries no drive letter and takes the image path from the
  // source; a source's own letter then overrides it below.
  if (source.chosen == nullptr) {
    record.driveLetter = noDriveLetter;
    record.imagePath.set(source.imagePath);
  }
  if (source.driveLetter != 0) record.driveLetter = source.driveLetter;
}

// The clusters and sectors a position names lie on the volume; a
// finished scan may stand one past its last cluster.
bool positionOnVolume(const SessionTrailer& trailer, const MountedVolume& volume) {
  const std::uint64_t current = trailer.currentCluster.get();
  // Backwards, the clusters walked lie above the current one.
  const std::uint64_t walkedBound = sessionScanPosition(trailer).reverse ? volume.lastCluster + 1 : current;
  // A finished scan may stand at lastCluster + 1. With lastCluster 999, 1000 passes and 1001
  // fails. freeClustersDone is bounded by the current cluster going forward, and by the whole
  // volume when scanning in reverse.
  return current <= volume.lastCluster + 1 && trailer.freeClustersDone.get() <= walkedBound &&
         trailer.nextSector.get() <= volumeEndSector(volume);
}

}  // namespace

std::uint32_t volumeSerial(const MountedVolume& volume) {
  const auto offset = fileSystemOf(volume).serialOffset(volume);
  // File systems with no serial field give 0, which a load then compares against the stored 0.
  if (!offset) return 0;
  return loadLittleEndian<std::uint32_t>(volume.bootSector.data() + *offset);
}

void fillSessionVolume(SessionTrailer& trailer, const MountedVolume& volume, const SessionSource& source) {
  trailer.driveLetter = source.driveLetter;
  trailer.volumeImagePath.set(source.imagePath);
  const DriveSettings& settings = currentDriveSettings(volume);
  trailer.driveSettings = settings;
  std::uint32_t identity = 0;
  // memcpy reads the four bytes at the settings' unaligned offset 7 without an unaligned load.
  std::memcpy(&identity, reinterpret_cast<const std::uint8_t*>(&settings) + 7, sizeof identity);
  trailer.driveIdentity.set(identity);
  // A drive letter is found again by its letter: it keeps no record.
  const bool letterOnly = source.imagePath.empty() && source.diskIndex < 0;
  trailer.hasVolumeRecord.set(letterOnly ? 0 : 1);
  fillVolumeRecord(trailer.volume, volume, source);
  // The area is cleared first so that no earlier disk record or path survives when neither branch
  // below applies.
  trailer.disk = PhysicalDiskRecord{};
  if (source.diskIndex >= 0 && source.disk != nullptr) {
    trailer.disk = *source.disk;
  } else if (source.diskIndex < 0 && volume.source != nullptr) {
    trailer.setDiskAreaImage(source.imagePath, sourceBytes(*volume.source));
  }
}

std::optional<SessionVolumePlace> sessionVolumePlace(const SessionTrailer& trailer) {
  // Only the value 1 counts, matching checkSessionVolume's test.
  if (trailer.hasVolumeRecord.get() != 1) return std::nullopt;
  const VolumeRecord& record = trailer.volume;
  return SessionVolumePlace{record.startSector.get(), record.sectorCount.get(), record.bytesPerSector.get()};
}

SessionVolumeProblem checkSessionVolume(const SessionTrailer& trailer, const MountedVolume& volume) {
  const VolumeRecord& record = trailer.volume;
  // The file-system kind and serial are checked even for a drive letter; place and size are
  // checked only when a volume record was stored.
  if (record.mountedKind.get() != static_cast<std::uint32_t>(volume.fsKind)) return SessionVolumeProblem::otherFileSystem;
  if (trailer.hasVolumeRecord.get() == 1) {
    // A mount with no source can never match a stored place.
    const bool samePlace = volume.source != nullptr && record.startSector.get() == volume.source->partitionBase() &&
                           record.bytesPerSector.get() == volume.source->sourceBytesPerSector();
    if (!samePlace) return SessionVolumeProblem::otherPlace;
    if (record.sectorCount.get() != volumeSectorCount(volume)) return SessionVolumeProblem::otherSize;
  }
  if (record.serial.get() != volumeSerial(volume)) return SessionVolumeProblem::otherSerial;
  if (!positionOnVolume(trailer, volume)) return SessionVolumeProblem::positionPastEnd;
  return SessionVolumeProblem::none;
}

}  // namespace orvicel
