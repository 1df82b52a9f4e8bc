// Opening a source into the volume's DiskSource and mounting the volume on
// it: recognising (or taking) its file-system kind and, when asked, loading
// its tables into the MountedVolume. One mount of a volume runs at a time,
// on one thread, while nothing else reads that volume.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  std::u16string imagePath;  // an image file or VMDK when not empty
  // Written by the mount: none at the start, the kind found, unrecognised
  // when nothing was.
  FsKind fsKind = FsKind::none;
};

// Mounts a source: a physical drive (diskIndex >= 0), a drive letter
// (diskIndex < 0, no image) or an image file or VMDK (imagePath not empty),
// with the volume starting at `partitionBase` and `givenSectorCount`
// sectors long (noSector or 0: as large as the source). fsKindRequest
// detect recognises the kind; any other kind is forced and its structures
// located without a boot sector. 1 mounted, 0 failed (the source is then
// closed). Sources open read-only unless `access` asks for writing (a
// partition repair or restore).
int mountVolume(MountedVolume& volume, std::int32_t diskIndex, char16_t driveLetter, MountLoad loadMode, std::u16string_view imagePath,
                std::uint64_t partitionBase, std::uint64_t givenSectorCount, bool showErrors, VolumeTarget* record,
                FsKind fsKindRequest, platform::DeviceAccess access = platform::DeviceAccess::readOnly);

// Opens physical drive `diskIndex` as a whole and reads nothing: what the
// drive list needs before it asks the drive what it is and reads its
// partition tables. False when the drive does not open or cannot tell its
// size.
bool openWholePhysicalDrive(MountedVolume& volume, std::int32_t diskIndex);

// Mounts a found volume: an image record with disk index -1 and letter '$',
// otherwise its drive or letter; its start as the base and its count as the
// size; errors shown.
int mountPartition(MountedVolume& volume, VolumeTarget& record, FsKind fsKindRequest, MountLoad loadMode);

// How a drive letter's file system reports its total size (the system's
// free-space query on "X:\"); empty when it cannot. Installed by the
// Windows side; without it only the device's length counts.
using FileSystemSizeQuery = std::uint64_t (*)(std::u16string_view rootPath);
FileSystemSizeQuery setFileSystemSizeQuery(FileSystemSizeQuery query);

// The device path of a drive letter ("\\.\X:") and of a physical drive
// ("\\.\PhysicalDrive<n>").
std::u16string volumeDevicePath(char16_t letter);
std::u16string physicalDrivePath(std::int32_t diskIndex);

}  // namespace orvicel
