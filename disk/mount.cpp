#include "disk/mount.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/activity_table.h"
#include "disk/boot_sector.h"
#include "disk/disk_events.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/file_system_opener.h"
#include "disk/image_classify.h"
#include "disk/mounted_volume.h"
#include "disk/sector_buffers.h"
#include "disk/vmdk_source.h"

namespace orvicel {
namespace {

using platform::DeviceAccess;

// A mount restarts when it moves to a backup boot sector; the positions it
// moves to are few and fixed, this only makes sure it ends.
constexpr int maxAttempts = 8;
constexpr std::size_t maxSectorBytes = 4096;

struct MountRun {
  explicit MountRun(MountedVolume& target) : volume(target) {}

  MountedVolume& volume;  // on its source: the mount opens the source and fills the volume
  std::int32_t diskIndex = -1;
  char16_t driveLetter = 0;
  MountLoad load = MountLoad::kindOnly;
  std::u16string_view imagePath;
  std::uint64_t base = 0;
  std::uint64_t given = noSector;  // noSector: none
  bool showErrors = false;
  std::uint64_t partitionSectors = 0;  // 0: not known
  FsKind request = FsKind::detect;
  DeviceAccess access = DeviceAccess::readOnly;

  FsKind foundKind = FsKind::none;
  std::optional<OpenOutcome> opening;

  std::uint64_t bootPosition = 0;
  std::uint64_t volumeSectors = noSector;
  std::array<std::uint8_t, maxSectorBytes> boot{};
};

enum class Attempt { mounted, failed, retryAtBackup };

std::span<const std::uint8_t> bootView(const MountRun& run) { return {run.boot.data(), bootSectorBytes}; }

void setRecordKind(MountRun& run, FsKind kind) { run.foundKind = kind; }

// Reads one sector relative to the base, outside the volume's bound (the
// volume is not known yet, and backups may lie just past it).
ReadOutcome readBootCandidate(const MountedVolume& volume, std::uint64_t position, std::span<std::uint8_t> into) {
  std::fill(into.begin(), into.end(), 0);
  if (volume.source->sourceBytesPerSector() > into.size()) return ReadOutcome::unreadable;
  return volume.source->readSectorsAt(position, std::as_writable_bytes(into), 1, volume.source->partitionBase());
}

// Looks for a backup boot sector behind a sector 0 that names nothing: each
// reader's backups in the table's order. The first candidate whose
// signature names the reader's kind and whose geometry holds wins.
std::optional<std::uint64_t> findBackupBootSector(MountRun& run) {
  MountedVolume& volume = run.volume;
  std::array<std::uint8_t, maxSectorBytes> probe{};
  for (VolumeFileSystem* fileSystem : fileSystemTable().fileSystems) {
    const FileSystemOpener* opener = fileSystem->opener();
    for (const BootCopy& copy : opener->backupBootSectors(run.partitionSectors)) {
      if (readBootCandidate(volume, copy.position, probe) != ReadOutcome::read) continue;
      const std::span<const std::uint8_t> sector(probe.data(), bootSectorBytes);
      if (bootSectorKind(sector) != copy.kind || !opener->geometryHolds(sector, copy.kind)) continue;
      setRecordKind(run, copy.kind);
      return copy.position;
    }
  }
  return std::nullopt;
}


// The boot sector may use another sector size than the source reports (an
// image of a 4096-byte-sector disk). The source then reads in the volume's
// sectors; every position kept in the old unit is converted. False when the
// base does not fall on a whole new sector, or the source is a VMDK.
bool adoptSectorSize(MountRun& run, std::uint32_t bytes) {
  MountedVolume& volumeRecord = run.volume;
  DiskSource& source = *volumeRecord.source;
  const std::uint32_t old = source.sourceBytesPerSector();
  if (bytes == old) return true;
  if (source.sourceState() == SourceState::vmdk || old == 0) return false;
  auto convert = [&](std::uint64_t sectors, bool exact) -> std::optional<std::uint64_t> {
    if (sectors == noSector) return noSector;
    if (sectors > std::numeric_limits<std::uint64_t>::max() / old) return std::nullopt;
    const std::uint64_t byteOffset = sectors * old;
    if (exact && byteOffset % bytes != 0) return std::nullopt;
    return byteOffset / bytes;
  };
  const auto base = convert(source.partitionBase(), true);
  const auto bootPosition = convert(run.bootPosition, true);
  const auto bound = convert(source.diskSourceInfo().sectorBound, false);
  const auto given = convert(run.given, false);
  const auto sectors = convert(run.volumeSectors, false);
  if (!base || !bootPosition || !bound || !given || !sectors) return false;
  source.setSourceBytesPerSector(bytes);
  source.setPartitionBase(*base);
  source.setSectorBound(*bound);
  if (*given != noSector) source.setGivenSectorCount(*given);
  run.bootPosition = *bootPosition;
  run.given = *given;
  run.volumeSectors = *sectors;
  if (volumeRecord.lastSector != noSector) {
    const auto end = convert(volumeRecord.lastSector + 1, false);
    volumeRecord.lastSector = end && *end != 0 ? *end - 1 : noSector;
  }
  volumeRecord.volumeSectors = run.volumeSectors;
  return true;
}

// --- Opening the source (steps that differ by kind of source). ---

// An image that holds no sector at the volume's start has nothing to
// mount: saying so beats mounting a volume of no sectors, or the whole
// image in place of the partition asked for.
bool holdsVolumeStart(const MountRun& run) {
  DiskEvents& events = run.volume.source->diskEvents();
  if (run.volumeSectors == 0) {
    events.mountMessage(MountMessage::imageTooSmall, run.imagePath);
    return false;
  }
  if (run.volumeSectors != noSector && run.base >= run.volumeSectors) {
    events.mountMessage(MountMessage::startBeyondImage, run.imagePath);
    return false;
  }
  return true;
}

bool openImage(MountRun& run) {
  MountedVolume& volume = run.volume;
  volume.source->setPartitionBase(run.base);
  volume.source->setGivenSectorCount(run.given);
  if (classifyImageFile(*volume.source, run.imagePath) == imageIsVmdk) {
    if (volume.source->openVmdkSource(run.imagePath, run.access) != SourceOpening::opened) return false;
    run.volumeSectors = volume.source->sourceSectorCount();
    volume.source->setSectorBound(run.volumeSectors);
  } else {
    if (volume.source->openDeviceSource(run.imagePath, run.access) != SourceOpening::opened) {
      volume.source->diskEvents().mountMessage(MountMessage::cannotOpenImage, run.imagePath);
      return false;
    }
    // Images are 512-byte sector dumps whatever the file system says.
    volume.source->setSourceBytesPerSector(512);
    run.volumeSectors = volume.source->sourceSectorCount();
    volume.source->setSectorBound(run.volumeSectors);
  }
  volume.lastSector = noSector;
  return holdsVolumeStart(run);
}

bool openDriveLetter(MountRun& run) {
  MountedVolume& volume = run.volume;
  const char16_t letter = run.driveLetter >= u'A' && run.driveLetter <= u'Z'
                              ? static_cast<char16_t>(run.driveLetter - u'A' + u'a')
                              : run.driveLetter;
  volume.source->setSourceDriveLetter(letter);
  volume.driveLetter = letter;
  if (volume.source->openDeviceSource(volumeDevicePath(letter), run.access) != SourceOpening::opened) {
    if (run.showErrors) volume.source->diskEvents().mountMessage(MountMessage::cannotOpenDrive, volumeDevicePath(letter));
    volume.source->setSourceDiskIndex(-1);
    return false;
  }
  volume.source->setGivenSectorCount(run.given);
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (run.given != noSector) {
    run.volumeSectors = run.given;
  } else {
    // The device and the file system on it may disagree (a volume grown or
    // shrunk without its file system); the smaller is what can be read.
    const std::uint64_t deviceSectors = volume.source->sourceSectorCount() == noSector ? 0 : volume.source->sourceSectorCount();
    std::uint64_t fileSystemSectors = 0;
    if (FileSystemSizeQuery query = volume.source->sourceServices().fileSystemSize) {
      const std::u16string root = {static_cast<char16_t>(letter - u'a' + u'A'), u':', u'\\'};
      fileSystemSectors = query(root) / sectorBytes;
    }
    if (deviceSectors == 0 && fileSystemSectors == 0) return false;
    run.volumeSectors = deviceSectors == 0       ? fileSystemSectors
                        : fileSystemSectors == 0 ? deviceSectors
                                                 : std::min(deviceSectors, fileSystemSectors);
  }
  volume.lastSector = run.volumeSectors - 1;
  return true;
}

bool openPhysicalDrive(MountRun& run) {
  MountedVolume& volume = run.volume;
  volume.source->setSourceDriveLetter(run.driveLetter);
  volume.driveLetter = run.driveLetter;
  volume.source->setPartitionBase(run.base);
  volume.source->setGivenSectorCount(run.given);
  volume.source->setSourceDiskIndex(run.diskIndex);
  if (volume.source->openDeviceSource(physicalDrivePath(run.diskIndex), run.access) != SourceOpening::opened) {
    volume.source->setSourceDiskIndex(-1);
    return false;
  }
  const std::uint64_t total = volume.source->sourceSectorCount();
  if (total == noSector && run.given == noSector) return false;
  run.volumeSectors = run.given != noSector ? run.given : total;
  volume.lastSector = run.volumeSectors - 1;
  if (run.base == 0 && total != noSector) {
    // The whole disk: its own end bounds every read.
    volume.source->setSectorBound(total);
    volume.lastSector = total - 1;
  }
  return true;
}

// --- Layouts without a file system. ---

// A source nothing was recognised on: a plain run of one-sector clusters,
// with every cluster free, of the kind the table mounts such volumes as.
void plainClusterSpace(MountRun& run, MountedVolume& volume) {
  volume.fsKind = fileSystemTable().unplacedKind;
  volume.firstDataSector = 0;
  volume.clusterBase = 0;
  volume.sectorsPerCluster = 1;
  volume.bytesPerCluster = volume.source->sourceBytesPerSector();
  currentDriveSettings(volume).damaged = 1;
  if (run.volumeSectors != noSector && run.volumeSectors != 0) {
    volume.lastSector = run.volumeSectors - 1;
    volume.lastCluster = run.volumeSectors - 1;
  } else {
    volume.lastSector = noSector;
    volume.lastCluster = noSector - 1;
  }
}

// The layout the user's override falls back to when no structure is found:
// clusters of the boot sector's size (or one sector) from sector 0, no end.
void rawLayout(MountRun& run, MountedVolume& volume, FsKind kind) {
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  std::uint32_t perCluster = run.boot[13];
  if (perCluster == 0 || (perCluster & (perCluster - 1)) != 0) perCluster = 1;
  volume.fsKind = kind;
  volume.firstDataSector = 2;
  volume.clusterBase = 0;
  volume.sectorsPerCluster = perCluster;
  volume.bytesPerCluster = perCluster * sectorBytes;
  run.volumeSectors = noSector;
  volume.volumeSectors = noSector;
  volume.lastCluster = std::numeric_limits<std::uint64_t>::max() / perCluster - 1;
  volume.mftRecordBytes = std::max<std::uint32_t>(1024, sectorBytes);
  volume.mftRecordSectors = volume.mftRecordBytes / sectorBytes;
  volume.mftRecordsPerCluster = volume.bytesPerCluster / volume.mftRecordBytes;
  volume.allocationBitmap = {};
  volume.allocationBitmapBytes = 0;
  currentDriveSettings(volume).damaged = 1;
}


// The last sector of the volume's clusters; noSector when it cannot be told.
std::uint64_t lastSectorOfClusters(const MountedVolume& volume) {
  const std::uint64_t perCluster = volume.sectorsPerCluster;
  if (perCluster == 0 || volume.lastCluster >= std::numeric_limits<std::uint64_t>::max() / perCluster - 1) {
    return noSector;
  }
  return (volume.lastCluster + 1) * perCluster + volume.clusterBase - 1;
}

// What a reader works on while it opens the volume of this mount run; the
// run's size and boot position follow the sector size it adopts.
class MountOpening final : public VolumeOpening {
 public:
  MountOpening(MountRun& run, MountedVolume& opened, FsKind openedKind)
      : VolumeOpening(opened, openedKind), run_(run) {
    bootSector = bootView(run);
    bootPosition = run.bootPosition;
    volumeSectors = run.volumeSectors;
  }

  bool adoptSectorSize(std::uint32_t bytes) override {
    run_.volumeSectors = volumeSectors;
    const bool adopted = orvicel::adoptSectorSize(run_, bytes);
    volumeSectors = run_.volumeSectors;
    bootPosition = run_.bootPosition;
    return adopted;
  }

  bool resizeClusterBuffers() override { return volume.source->resizeClusterBuffers(volume.bytesPerCluster) == BufferAllocation::allocated;
  }

 private:
  MountRun& run_;
};

// The user's override or a forced kind: locate the structures of the kind
// without trusting the boot sector. Returns mounted, or failed when a
// search that was not asked for by the user finds nothing.
Attempt applyOverride(MountRun& run, MountedVolume& volume, bool forced) {
  DriveSettings& settings = currentDriveSettings(volume);
  const bool userOverride = userNamesTheKind(settings);
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (userOverride) {
    volume.fsKind = overrideKind(settings);
    const std::uint32_t clusterBytes = clusterBytesForIndex(settings.clusterSizeIndex);
    volume.sectorsPerCluster = clusterBytes >= sectorBytes
                                   ? clusterBytes / sectorBytes
                                   : defaultSectorsPerCluster(run.volumeSectors, volume.fsKind, sectorBytes);
  } else if (!forced) {
    return Attempt::mounted;
  }
  if (run.volumeSectors != noSector && run.volumeSectors != 0) volume.lastSector = run.volumeSectors - 1;
  volume.bytesPerCluster = volume.sectorsPerCluster * sectorBytes;
  volume.source->resizeClusterBuffers(volume.bytesPerCluster);

  if (volume.fsKind == FsKind::unrecognised) {
    rawLayout(run, volume, fileSystemTable().unplacedKind);
    return Attempt::mounted;
  }
  FileSystemOpener* opener = openerFor(volume.fsKind);
  if (opener == nullptr) return Attempt::mounted;  // a plain range of sectors: nothing to locate

  MountOpening opening(run, volume, volume.fsKind);
  opening.userOverride = userOverride;
  const OpenOutcome located = opener->locateWithoutBootSector(opening);
  run.opening = located;
  run.volumeSectors = opening.volumeSectors;
  switch (located) {
    case OpenOutcome::opened:
      // Found by its structures: the record names the kind it holds.
      setRecordKind(run, volume.fsKind);
      volume.source->diskEvents().showExistingEntries();
      settings.damaged = 0;
      return Attempt::mounted;
    case OpenOutcome::damagedStructure:  // placed as it stands
      return Attempt::mounted;
    case OpenOutcome::readError:
    case OpenOutcome::stoppedByUser:
      return Attempt::failed;
    case OpenOutcome::notThisFileSystem:
      break;
  }
  if (!userOverride) return Attempt::failed;
  const NotLocated notLocated = opener->notLocated(volume.fsKind);
  if (notLocated.message) volume.source->diskEvents().mountMessage(*notLocated.message, {});
  rawLayout(run, volume, notLocated.layoutKind);
  return Attempt::mounted;
}

// Opens the volume the boot sector describes through its kind's reader.
// mounted, retryAtBackup (run.bootPosition moved) or failed; a boot sector
// whose signature is right but whose geometry cannot be used leaves the
// source mounted as a plain cluster space.
Attempt openRecognisedVolume(MountRun& run, MountedVolume& volume, FsKind kind, bool damaged) {
  if (FileSystemOpener* opener = openerFor(kind)) {
    MountOpening opening(run, volume, kind);
    opening.damaged = damaged;
    const OpenOutcome outcome = opener->open(opening);
    run.opening = outcome;
    run.volumeSectors = opening.volumeSectors;
    switch (outcome) {
      case OpenOutcome::opened:
        volume.lastSector = lastSectorOfClusters(volume);
        return Attempt::mounted;
      case OpenOutcome::damagedStructure:
        if (opening.retryAt) {
          run.bootPosition = *opening.retryAt;
          setRecordKind(run, kind);
          volume.source->diskEvents().showExistingEntries();
          return Attempt::retryAtBackup;
        }
        break;
      case OpenOutcome::notThisFileSystem:
        break;
      case OpenOutcome::readError:
      case OpenOutcome::stoppedByUser:
        return Attempt::failed;
    }
  }
  setRecordKind(run, FsKind::unrecognised);
  // A kind the user named is placed next: nothing to tell about this one.
  if (!userNamesTheKind(currentDriveSettings(volume))) {
    volume.source->diskEvents().mountMessage(MountMessage::noFileSystem, run.imagePath);
  }
  plainClusterSpace(run, volume);
  return Attempt::mounted;
}

// A sector 0 that names nothing: the first reader that finds its structures
// behind it builds a boot sector in its place. True when one did.
bool bootSectorFromStructures(MountRun& run, const MountedVolume& volume) {
  return buildBootSectorFromStructures(volume, run.bootPosition, run.partitionSectors, volume.lastSector,
                                       std::span<std::uint8_t>(run.boot.data(), bootSectorBytes));
}

// One attempt: open, read the boot sector at run.bootPosition, recognise,
// and load. retryAtBackup moves run.bootPosition and asks for a new
// attempt.
// The volume and its source as before any mount: closed and forgotten.
void forgetMountedSource(MountedVolume& volume) {
  volume.source->closeSource();
  clearMountedVolume(volume);
  volume.source->resetSourceGeometry();
}

Attempt mountAttempt(MountRun& run) {
  MountedVolume& volume = run.volume;
  DiskEvents& events = volume.source->diskEvents();
  events.mountStarting();
  forgetMountedSource(volume);
  run.volumeSectors = noSector;

  bool opened = false;
  if (!run.imagePath.empty()) {
    opened = openImage(run);
  } else if (run.diskIndex < 0) {
    opened = openDriveLetter(run);
  } else {
    opened = openPhysicalDrive(run);
  }
  if (!opened) return Attempt::failed;
  volume.volumeSectors = run.volumeSectors;

  if (readBootCandidate(volume, run.bootPosition, run.boot) == ReadOutcome::deviceGone) {
    run.opening = OpenOutcome::stoppedByUser;
    return Attempt::failed;
  }
  volume.bootSectorPosition = run.bootPosition;
  auto keepBootCopy = [&] {
    std::memcpy(volume.bootSector.data(), run.boot.data(), bootSectorBytes);
    SectorBuffers& buffers = volume.source->sectorBuffers();
    if (!buffers.firstSector.empty()) std::memcpy(buffers.firstSector.data(), run.boot.data(), bootSectorBytes);
  };
  keepBootCopy();

  FsKind kind = run.request;
  const bool forced = run.request != FsKind::detect;
  if (forced) {
    volume.fsKind = kind;
    volume.sectorsPerCluster = defaultSectorsPerCluster(run.volumeSectors, kind, volume.source->sourceBytesPerSector());
  } else {
    events.setDuplicateBlocking(false);
    kind = bootSectorKind(bootView(run));
    // A surviving copy of the boot sector describes the volume better than
    // one rebuilt from its structures (its serial, its exact size): the
    // backups are asked first, the structures after.
    if (kind == FsKind::none && run.bootPosition == 0) {
      setRecordKind(run, FsKind::unrecognised);
      if (const auto backup = findBackupBootSector(run)) {
        run.bootPosition = *backup;
        events.showExistingEntries();
        return Attempt::retryAtBackup;
      }
    }
    if (kind == FsKind::none && bootSectorFromStructures(run, volume)) {
      keepBootCopy();
      kind = bootSectorKind(bootView(run));
    }
    if (kind == FsKind::none) {
      kind = FsKind::unrecognised;
    } else if (openerFor(kind)->blocksDuplicates()) {
      events.setDuplicateBlocking(true);
    }
    setRecordKind(run, kind);
    volume.fsKind = kind;
  }

  if (run.given != noSector) volume.lastSector = run.given - 1;
  // Recognising is all a kind-only mount does; a forced kind still has its
  // structures located below.
  if (run.load == MountLoad::kindOnly && !forced) return Attempt::mounted;

  if (!forced) {
    const Attempt recognised = openRecognisedVolume(run, volume, kind, currentDriveSettings(volume).damaged != 0);
    if (recognised != Attempt::mounted) return recognised;
  }

  const Attempt result = applyOverride(run, volume, forced);
  if (result != Attempt::mounted) return result;

  if (run.given != noSector) volume.lastSector = run.given - 1;
  events.volumeMounted(volume.fsKind);
  return Attempt::mounted;
}

}  // namespace

MountOutcome mountVolume(MountedVolume& volume, const MountRequest& request) {
  const ActivityScope activity{ActivityId::mountVolume};
  volume.source->readErrorState().resetForMount();

  MountRun run(volume);
  run.diskIndex = request.where.diskIndex;
  run.driveLetter = request.where.driveLetter;
  run.load = request.load;
  run.imagePath = request.where.imagePath;
  run.base = request.where.startSector;
  run.given = request.where.sectorCount == 0 ? noSector : request.where.sectorCount;
  run.showErrors = request.showErrors;
  run.partitionSectors = request.partitionSectors;
  run.request = request.kind;
  run.access = request.access;

  // A mounted volume carries the file system of the kind it settled on; a
  // failed one carries none (its source is closed: nothing reads it).
  for (int attempt = 0; attempt < maxAttempts; ++attempt) {
    // Each attempt reports how its own opening went.
    run.opening.reset();
    switch (mountAttempt(run)) {
      case Attempt::mounted:
        bindFileSystem(volume);
        return {.mounted = true, .kind = run.foundKind, .opening = run.opening};
      case Attempt::failed:
        volume.source->closeSource();
        return {.mounted = false, .kind = run.foundKind, .opening = run.opening};
      case Attempt::retryAtBackup:
        break;
    }
  }
  volume.source->closeSource();
  return {.mounted = false, .kind = run.foundKind, .opening = run.opening};
}

MountRequest partitionMountRequest(const VolumeTarget& target, FsKind kind, MountLoad load) {
  return {.where = target, .kind = kind, .load = load, .showErrors = true, .partitionSectors = target.sectorCount};
}

bool openWholePhysicalDrive(MountedVolume& volume, std::int32_t diskIndex) {
  const ActivityScope activity{ActivityId::mountVolume};
  volume.source->readErrorState().resetForMount();
  forgetMountedSource(volume);
  MountRun run(volume);
  run.diskIndex = diskIndex;
  if (!openPhysicalDrive(run)) {
    volume.source->closeSource();
    volume.source->setSourceDiskIndex(-1);
    return false;
  }
  volume.volumeSectors = run.volumeSectors;
  return true;
}

MountOutcome mountPartition(MountedVolume& volume, VolumeTarget& record, FsKind fsKindRequest, MountLoad loadMode) {
  const ActivityScope activity{ActivityId::mountPartition};
  const MountOutcome outcome = mountVolume(volume, partitionMountRequest(record, fsKindRequest, loadMode));
  record.fsKind = outcome.kind;
  return outcome;
}

std::u16string volumeDevicePath(char16_t letter) { return {u'\\', u'\\', u'.', u'\\', letter, u':'}; }

std::u16string physicalDrivePath(std::int32_t diskIndex) {
  std::u16string path = u"\\\\.\\PhysicalDrive";
  const std::string digits = std::to_string(diskIndex);
  path.append(digits.begin(), digits.end());
  return path;
}

}  // namespace orvicel
