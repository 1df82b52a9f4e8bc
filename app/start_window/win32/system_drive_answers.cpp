#include "app/start_window/win32/system_drive_answers.h"

#include <windows.h>

#include <array>
#include <vector>

#include "app/common/win32/shell.h"
#include "app/common/win32/volume_info.h"
#include "app/common/win32/wide_chars.h"
#include "app/start_window/disk_partition_listing.h"
#include "disk/device_errors.h"
#include "disk/disk_events.h"
#include "disk/drives/physical_drive.h"
#include "disk/image_classify.h"
#include "disk/mount.h"
#include "disk/partitions/source_sectors.h"
#include "filesystems/recognition/structure_probe.h"

namespace orvicel::win32 {

namespace {

constexpr std::size_t rootStringsCapacity = 512;

LogicalDriveAnswer describeLetter(const DiskSource& source, const wchar_t* root) {
  LogicalDriveAnswer drive;
  WindowsVolumeRow& volume = drive.volume;
  volume.letter = static_cast<char>(root[0]);

  std::array<wchar_t, 33> label{};
  std::array<wchar_t, 33> fileSystem{};
  DWORD serial = unknownSerial;
  if (GetVolumeInformationW(root, label.data(), static_cast<DWORD>(label.size()), &serial, nullptr, nullptr,
                            fileSystem.data(), static_cast<DWORD>(fileSystem.size()))) {
    volume.label = asUtf16(label.data());
    volume.fileSystemName = asUtf16(fileSystem.data());
    volume.serial = serial;
  }
  VolumeGeometry geometry;
  if (volumeGeometry(static_cast<char16_t>(root[0]), geometry)) {
    volume.partitionStart = geometry.startSector;
    volume.bytesPerSector = geometry.bytesPerSector;
    volume.diskNumber = static_cast<std::int32_t>(geometry.diskNumber);
  }
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  if (GetDiskFreeSpaceExW(root, nullptr, &total, &free)) {
    volume.totalBytes = total.QuadPart;
    volume.freeBytes = free.QuadPart;
  }

  drive.shellName = shellDisplayName(asUtf16(root));
  std::int32_t bytesPerSector = 512;
  drive.sectorCount = logicalDriveSectorCount(source, static_cast<char16_t>(root[0]), &bytesPerSector);
  if (bytesPerSector > 0) volume.bytesPerSector = static_cast<std::uint32_t>(bytesPerSector);
  drive.cdrom = GetDriveTypeW(root) == DRIVE_CDROM;
  return drive;
}

// Passes a vanished device's wait on, so that the user can still give up
// on it, and keeps unreadable sectors to itself.
class WaitsOnly final : public DiskEvents {
 public:
  explicit WaitsOnly(DiskEvents& next) : next_(next) {}
  void deviceWaitStarted(bool showDriveName) override { next_.deviceWaitStarted(showDriveName); }
  void deviceWaitEnded(bool deviceBack) override { next_.deviceWaitEnded(deviceBack); }
  void deviceWaitPoll() override { next_.deviceWaitPoll(); }

 private:
  DiskEvents& next_;
};

}  // namespace

std::vector<LogicalDriveAnswer> SystemDrives::logicalDrives() {
  std::array<wchar_t, rootStringsCapacity> roots{};
  const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(roots.size() - 1), roots.data());
  std::vector<LogicalDriveAnswer> drives;
  if (length == 0 || length >= roots.size()) return drives;
  for (const wchar_t* root = roots.data(); *root != 0; root += wcslen(root) + 1) {
    const wchar_t letter = root[0];
    if (letter == L'A' || letter == L'B') continue;
    drives.push_back(describeLetter(opened_.source, root));
  }
  return drives;
}

// The drive is only opened here: what it is comes from the system's
// answers, and its sectors are read by the partition listing alone.
std::optional<PhysicalDiskRecord> SystemDrives::openDisk(int driveNumber) {
  if (!openWholePhysicalDrive(opened_.volume, driveNumber)) return std::nullopt;
  std::optional<PhysicalDiskRecord> disk = describePhysicalDrive(driveNumber, false);
  if (!disk) opened_.source.closeSource();
  return disk;
}

// One read of the first sector before the listing's many: a drive that
// answers queries but refuses reading (as Wine's emulated disks do) has no
// partitions to list and no bad sectors to warn about. The windows do not
// hear of this read; a sector that is really bad fails again in the listing.
bool SystemDrives::readsSectors() {
  SourceSectors sectors(opened_.source);
  std::vector<std::uint8_t> sector(sectors.sectorBytes());
  WaitsOnly waitsOnly(opened_.source.diskEvents());
  DiskEvents* events = opened_.source.setDiskEvents(&waitsOnly);
  const bool read = !sector.empty() && sectors.read(0, 1, sector);
  opened_.source.setDiskEvents(events);
  if (sector.empty() || read) return true;
  ReadErrorState& errors = opened_.source.readErrorState();
  if (!isReadRefusedError(errors.lastSystemError())) return true;
  errors.resetForMount();
  return false;
}

DiskPartitionListing SystemDrives::listDisk(int driveNumber, const PhysicalDiskRecord& disk, DriveTables& tables) {
  if (opened_.source.readErrorState().stopAll() || !readsSectors()) return {};
  std::vector<WindowsVolume> mounted;
  for (const WindowsVolumeRow& row : tables.windowsVolumes) {
    if (row.diskNumber != driveNumber || row.partitionStart == unknownPartitionStart) continue;
    WindowsVolume volume;
    volume.diskIndex = static_cast<std::uint32_t>(driveNumber);
    volume.startSector = row.partitionStart;
    volume.serial = row.serial;
    volume.letter = row.letter;
    volume.freeBytes = static_cast<double>(row.freeBytes);
    mounted.push_back(volume);
  }
  SourceSectors sectors(opened_.source);
  VolumeProbe probe(sectors);
  probe.diskIndex = static_cast<std::uint32_t>(driveNumber);
  probe.windowsVolumes = mounted;
  // An NTFS partition whose boot sectors are both gone is still named.
  const std::uint64_t diskSectors = opened_.source.sourceSectorCount();
  if (diskSectors != 0 && diskSectors != noSector)
    probe.bootFromStructures = structureSearch(opened_.volume, diskSectors - 1);
  return listDiskPartitions(probe, driveClassOf(disk), u"", tables);
}

bool SystemDrives::closeDisk() {
  const bool readErrors = opened_.source.readErrorState().errorCount() != 0;
  opened_.source.closeSource();
  opened_.source.readErrorState().setStopAll(false);
  return readErrors;
}

}  // namespace orvicel::win32
