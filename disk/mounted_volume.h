// MountedVolume: the geometry and in-memory tables of a mounted volume and
// the source it lies on, rebuilt by every mount of it. Sector numbers are
// relative to the partition base. Readers, scans and checkers work on it
// while no mount of it runs; the mount is the only writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/allocation_map.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/fs_kind.h"
#include "platform/page_memory.h"

namespace orvicel {

class VolumeFileSystem;

inline constexpr std::size_t bootSectorBytes = 512;
inline constexpr std::size_t mftRecordBufferCount = 5;

// Where an NTFS volume's $MFT record came from: the MFT itself, its
// mirror (the MFT's copy was missing or its $DATA unusable), or neither
// (only a search for the MFT's records can find them then).
enum class MftRecordSource : std::uint8_t { none, mft, mirror };

struct MountedVolume {
  // The source the volume lies on (bindVolume); every read of the volume
  // goes through it.
  DiskSource* source = nullptr;

  FsKind fsKind = FsKind::none;
  // The file system the volume is explored as, bound by the mount from the
  // readers' table (bindFileSystem); what is above disk/ reaches it through
  // fileSystemOf (filesystems/file_system/file_system.h).
  const VolumeFileSystem* fileSystem = nullptr;

  // The FAT (FAT12/16/32 and exFAT) read into memory: fatBytes of it are the
  // table, fatEntries its entries (FAT12: 12-bit entries, bytes x 2 / 3).
  platform::PageMemory fat;
  std::uint32_t fatBytes = 0;
  std::uint32_t fatEntries = 0;

  // Four bits per cluster (core/allocation_map.h). The NTFS scan makes its map
  // itself; allocationMapBytes is then the size it is to have.
  AllocationMap allocationMap;
  std::uint64_t allocationMapBytes = 0;

  // The NTFS $Bitmap data or the exFAT allocation bitmap.
  platform::PageMemory allocationBitmap;
  std::uint64_t allocationBitmapBytes = 0;

  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerCluster = 0;
  // FAT: the first sector after the FATs and the FAT12/16 root folder;
  // exFAT: the cluster heap; NTFS and raw: 2.
  std::uint64_t firstDataSector = 0;
  // The sector where cluster 0 would start (FAT, exFAT); 0 for NTFS and raw,
  // or the start of a volume the user placed by hand. On a small FAT volume
  // with big clusters it lies in front of sector 0 and holds that negative
  // value modulo 2^64 (clusterBaseBelowZero): sector sums still come out
  // right in unsigned arithmetic, comparisons with it do not.
  std::uint64_t clusterBase = 0;
  std::uint64_t rootDirSector = 0;
  std::uint32_t rootCluster = 0;  // FAT32, exFAT: from the boot sector; FAT12/16: 1
  std::uint64_t lastCluster = 0;  // highest cluster number

  // NTFS.
  std::uint64_t mftCluster = 0;
  std::uint64_t mftMirrCluster = 0;
  std::uint32_t mftRecordBytes = 0;
  std::uint32_t mftRecordSectors = 0;
  std::uint32_t mftRecordsPerCluster = 0;  // 0 when a record is bigger than a cluster
  // The mapping pairs of $MFT's $DATA attribute, as stored; empty when not
  // known. The NTFS reader fills and decodes them.
  std::vector<std::uint8_t> mftRunList;
  // Which copy of $MFT's own record gave the run list.
  MftRecordSource mftRecordSource = MftRecordSource::none;
  // Record-sized work buffers: [0] holds $MFT's own record as read.
  std::array<platform::PageMemory, mftRecordBufferCount> mftRecords;

  // The last readable sector: the inclusive bound of readSectors; noSector
  // means none.
  std::uint64_t lastSector = noSector;
  // The size the mount settled on, in sectors; noSector when unknown.
  std::uint64_t volumeSectors = noSector;
  // Where the boot sector used came from (0, or a backup's position).
  std::uint64_t bootSectorPosition = 0;
  std::array<std::uint8_t, bootSectorBytes> bootSector{};
  char16_t driveLetter = 0;
  std::uint32_t freeClusterCount = 0;

  // The user's override of how the volume is mounted (currentDriveSettings).
  DriveSettings* chosenDriveSettings = nullptr;
  DriveSettings defaultDriveSettings;
};

// The record the mount reads and whose damaged byte it writes: the one the
// start window or a partition list chose, else the volume's own default.
DriveSettings& currentDriveSettings(MountedVolume& volume);
const DriveSettings& currentDriveSettings(const MountedVolume& volume);
// Null restores the default. Returns the record it replaces (null for the
// default). Set only while no mount runs.
DriveSettings* setCurrentDriveSettings(MountedVolume& volume, DriveSettings* settings);

// Puts the volume on the source: its reads go through the source, whose
// reads are clipped to the volume's last sector and whose closing frees
// the volume's tables.
void bindVolume(DiskSource& source, MountedVolume& volume);

// Frees the FAT, the map, the bitmap and the record buffers (closeSource).
void releaseVolumeTables(MountedVolume& volume);
// Frees the tables and clears every field: the start of each mount attempt.
void clearMountedVolume(MountedVolume& volume);

// Whether clusterBase stands for a sector in front of sector 0.
bool clusterBaseBelowZero(const MountedVolume& volume);

// The cluster a sector lies in, for error reports: the sector itself when
// the volume has no clusters or the sector lies in front of them.
std::uint64_t errorClusterOfSector(const MountedVolume& volume, std::uint64_t sector);

}  // namespace orvicel
