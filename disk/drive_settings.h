// DriveSettings: the user's override of how one drive, volume or found
// partition is mounted. Stored whole in scan session files, so the layout is
// fixed byte for byte on every build: single bytes and little-endian byte
// arrays, no padding, and the title is a 32-bit handle, never a pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/little_endian.h"
#include "disk/fs_kind.h"

namespace orvicel {

struct DriveSettings {
  // 1: "Previously was another system": the kind and cluster size below
  // replace what the boot sector says.
  std::uint8_t overrideFileSystem = 0;
  // 1 when the record belongs to a partition chosen from the partition lists.
  std::uint8_t fromPartitionList = 0;
  // 0 FAT16, 1 FAT32, 2 NTFS, 3 exFAT.
  std::uint8_t fileSystemIndex = 0;
  // 0: the format's default; n = 1..20: 512 x 2^(n-1) bytes.
  std::uint8_t clusterSizeIndex = 0;
  // The FAT copy chosen in the dialog: 0 first, 1 second.
  std::uint8_t fatCopy = 0;
  // 1: the file system is damaged: read no FAT and no bitmap, and count
  // every cluster as free. The mount sets it for raw layouts and clears it
  // after a successful structure search.
  std::uint8_t damaged = 0;
  // Zero. Session files store and compare the four bytes at offset 7.
  std::uint8_t reserved6[5] = {};
  // Handle of the drive's title text in the list that owns it.
  LeU32 titleHandle;
  // "Scan data from end to begin".
  std::uint8_t reverseMode = 0;
  // 1: carving by content is off for this drive.
  std::uint8_t rawAnalysisOff = 0;
  std::uint8_t reserved17[3] = {};
  // A volume the user placed by hand, in sectors relative to the partition
  // base; a count of 0 means none.
  LeU64 ntfsStartSector;
  LeU64 ntfsSectorCount;
};

static_assert(sizeof(DriveSettings) == 36);
static_assert(alignof(DriveSettings) == 1);
static_assert(offsetof(DriveSettings, overrideFileSystem) == 0);
static_assert(offsetof(DriveSettings, fromPartitionList) == 1);
static_assert(offsetof(DriveSettings, fileSystemIndex) == 2);
static_assert(offsetof(DriveSettings, clusterSizeIndex) == 3);
static_assert(offsetof(DriveSettings, fatCopy) == 4);
static_assert(offsetof(DriveSettings, damaged) == 5);
static_assert(offsetof(DriveSettings, reserved6) == 6);
static_assert(offsetof(DriveSettings, titleHandle) == 11);
static_assert(offsetof(DriveSettings, reverseMode) == 15);
static_assert(offsetof(DriveSettings, rawAnalysisOff) == 16);
static_assert(offsetof(DriveSettings, reserved17) == 17);
static_assert(offsetof(DriveSettings, ntfsStartSector) == 20);
static_assert(offsetof(DriveSettings, ntfsSectorCount) == 28);

inline constexpr std::uint8_t maxClusterSizeIndex = 20;

// The cluster size an index stands for: 512 x 2^(index-1) bytes for 1..20;
// 0 for AUTO and for indexes outside the table.
constexpr std::uint32_t clusterBytesForIndex(std::uint8_t index) {
  if (index == 0 || index > maxClusterSizeIndex) return 0;
  return std::uint32_t{512} << (index - 1);
}

// The kind an override names; none for an index outside the four choices.
constexpr FsKind overrideKind(const DriveSettings& settings) {
  return settings.fileSystemIndex <= 3 ? static_cast<FsKind>(settings.fileSystemIndex + 2) : FsKind::none;
}

// The override index that names `kind` (FAT16, FAT32, NTFS or exFAT).
constexpr std::uint8_t overrideIndexOf(FsKind kind) { return static_cast<std::uint8_t>(static_cast<int>(kind) - 2); }

// Whether the user named the kind (and cluster size) the volume is mounted
// as, in place of what its boot sector says.
constexpr bool userNamesTheKind(const DriveSettings& settings) {
  return settings.overrideFileSystem != 0 && overrideKind(settings) != FsKind::none;
}

// Whether the scans look for files by their content (and for text).
constexpr bool rawAnalysisOn(const DriveSettings& settings) { return settings.rawAnalysisOff != 1; }

}  // namespace orvicel
