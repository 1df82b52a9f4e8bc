// Opening a source into the volume's DiskSource and mounting the volume on
// it: recognising (or taking) its file-system kind and, when asked, loading
// its tables into the MountedVolume. One mount of a volume runs at a time,
// on one thread, while nothing else reads that volume.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/file_system_opener.h"
#include "disk/fs_kind.h"
#include "platform/sector_device.h"

namespace orvicel {

struct MountedVolume;

enum class MountLoad : std::int32_t {
  kindOnly = 0,  // recognise the kind, allocate nothing
  tables = 1,    // also the geometry, the FAT or bitmaps and the allocation map
};

// What the mount needs of a volume, partition, disk or image as found (the
// volume records of the start window and the partition lists).
struct VolumeTarget {
  std::int32_t diskIndex = -1;  // -1: a drive letter or an image
  char16_t driveLetter = 0;
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;
  std::u16string imagePath = {};  // an image file or VMDK when not empty
  // Written by the mount: none at the start, the kind found, unrecognised
  // when nothing was.
  FsKind fsKind = FsKind::none;
};

// What a mount is asked to do: which source and where on it the volume
// lies, which kind to open it as and how far.
struct MountRequest {
  // A physical drive (diskIndex >= 0), a drive letter (diskIndex < 0, no
  // image) or an image file or VMDK (imagePath not empty), the volume
  // starting at startSector and sectorCount sectors long (0 or noSector: as
  // large as the source). Its fsKind is not read.
  VolumeTarget where = {};
  // detect recognises the kind; any other kind is forced and its structures
  // located without a boot sector.
  FsKind kind = FsKind::detect;
  MountLoad load = MountLoad::tables;
  bool showErrors = false;
  // The size of the partition the volume fills as its table gives it,
  // where the backups of a boot sector at its end are looked for; 0: not
  // known.
  std::uint64_t partitionSectors = 0;
  // Read-only unless a partition repair or restore asks for writing.
  platform::DeviceAccess access = platform::DeviceAccess::readOnly;
};

// How a mount ended.
struct MountOutcome {
  bool mounted = false;  // when false the source is closed
  // The kind found: none when the mount ended before it read a boot
  // sector, unrecognised when nothing was.
  FsKind kind = FsKind::none;
  // How the last opening of the volume by its file system's reader ended;
  // empty when no reader was asked (a kind-only mount, a source that did
  // not open). A volume no reader could open may still be mounted as a
  // plain cluster space.
  std::optional<OpenOutcome> opening = {};
};

// Mounts the volume a request names on the volume's source.
MountOutcome mountVolume(MountedVolume& volume, const MountRequest& request);

// The request for a found volume (the volume records of the start window
// and the partition lists): errors shown, its size also the partition's.
MountRequest partitionMountRequest(const VolumeTarget& target, FsKind kind, MountLoad load);

// Opens physical drive `diskIndex` as a whole and reads nothing: what the
// drive list needs before it asks the drive what it is and reads its
// partition tables. False when the drive does not open or cannot tell its
// size.
bool openWholePhysicalDrive(MountedVolume& volume, std::int32_t diskIndex);

// Mounts a found volume by its partitionMountRequest and writes the kind
// found into the record.
MountOutcome mountPartition(MountedVolume& volume, VolumeTarget& record, FsKind fsKindRequest, MountLoad loadMode);

// The device path of a drive letter ("\\.\X:") and of a physical drive
// ("\\.\PhysicalDrive<n>").
std::u16string volumeDevicePath(char16_t letter);
std::u16string physicalDrivePath(std::int32_t diskIndex);

}  // namespace orvicel
