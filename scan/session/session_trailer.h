// The trailer of a scan session file: the last 3,600,288 bytes of the file,
// holding the scan's position and counters, where each list's block lies,
// the explorer's navigation state, the scanned drive's identity and the
// partitions found. It is written raw, so its layout is a file format:
// packed, little-endian, every offset fixed (checked below); texts are
// UTF-16 fields ending at their first zero unit; names are never pointers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/little_endian.h"
#include "disk/drive_settings.h"
#include "disk/drives/physical_disk_record.h"
#include "disk/volume_record.h"

namespace orvicel {

inline constexpr std::array<std::uint8_t, 4> sessionMagic{'O', 'V', 'S', 'S'};
inline constexpr std::uint32_t sessionFormatVersion = 7;
inline constexpr std::size_t sessionHistoryEntries = 16;
inline constexpr std::size_t sessionChainUnits = 128;
inline constexpr std::size_t sessionStoredChainUnits = 16;
inline constexpr std::size_t sessionPathComboItems = 16;
inline constexpr std::size_t sessionFavourites = 16;
inline constexpr std::size_t sessionFavouriteBytes = 1544;
inline constexpr std::size_t sessionFoundPartitions = 2048;
inline constexpr std::size_t sessionStartImages = 32;
// Room for an image's path in the disk-record area, before the image size.
inline constexpr std::size_t sessionDiskAreaPathUnits = 136;

// Where one block of the file lies.
struct SessionBlock {
  LeU32 fileOffset;
  LeU32 length;       // uncompressed bytes; for a name stream the bytes of the names
  LeU32 storedBytes;  // bytes in the file
};

// The blocks in the order of the trailer's table (the file holds them in the
// order FIL, LOST_FIL, REBUILD_FIL, RAW_FIL, AMAP, then the three name
// streams lost, RAW, rebuild).
enum class SessionBlockId : std::size_t {
  startClusterCache,
  entryList,
  rebuildList,
  rawList,
  allocationMap,
  lostNames,
  rebuildNames,
  rawNames,
};
inline constexpr std::size_t sessionBlockCount = 8;
inline constexpr SessionBlockId sessionBlocksInFileOrder[sessionBlockCount] = {
    SessionBlockId::startClusterCache, SessionBlockId::entryList, SessionBlockId::rebuildList,
    SessionBlockId::rawList,           SessionBlockId::allocationMap, SessionBlockId::lostNames,
    SessionBlockId::rawNames,          SessionBlockId::rebuildNames,
};
// A name stream ends with a u32 0: all that is stored for a list whose
// records have no stored names.
inline constexpr std::uint32_t nameStreamEndBytes = 4;

// Checksums (CRC-32) that this program keeps in 48 bytes the format leaves
// zero: one of the trailer's head (magic to block table, with the scan's
// position and counts) and one of each block's stored bytes. A file
// written without them has a zero tag and is read as before.
inline constexpr std::array<std::uint8_t, 4> sessionChecksumTag{'C', 'R', 'C', '1'};

struct SessionChecksums {
  std::array<std::uint8_t, 4> tag{};
  LeU32 head;
  LeU32 blocks[sessionBlockCount];
  std::uint8_t zero[8]{};
};

// A folder chain of the navigation history: the folders from the root down.
struct SessionFolderChain {
  LeU32 units[129];
};

// How the scan reads the volume, as stored.
enum class SessionScanMode : std::uint32_t { deep = 0, fast = 1, raw = 2, reverseRaw = 3 };

using SessionText = RecordText<512>;

struct SessionTrailer {
  std::array<std::uint8_t, 4> magic{};
  LeU64 freeClustersDone;  // of the forward scan; FAT and exFAT store the high word 0
  LeU64 currentCluster;
  LeU64 nextSector;
  LeU32 clustersPassed;
  LeU32 clustersPassedHigh;  // 0
  LeU32 entryCount;          // NTFS: the MFT entry count; FAT and exFAT: the lost count
  LeU32 lostCount;
  LeU32 rawCount;
  LeU32 paused;
  SessionBlock blocks[sessionBlockCount];
  SessionChecksums checksums;
  LeU32 historyFolders[sessionHistoryEntries];
  SessionFolderChain historyChains[sessionHistoryEntries];
  LeU32 currentChain[sessionChainUnits];  // the first 16 are stored
  LeU32 pathDepth;
  LeU32 pathComboCount;
  SessionText pathComboItems[sessionPathComboItems];  // item 0: the current path
  LeU32 scanFinished;
  LeU32 driveIdentity;  // the four bytes at offset 7 of the DriveSettings in force
  char driveLetter = 0;
  SessionText volumeImagePath;  // empty for disks and drive letters
  std::uint8_t favourites[sessionFavourites][sessionFavouriteBytes]{};
  LeU32 lastBlockBytes[5];  // FIL, LOST_FIL, REBUILD_FIL, RAW_FIL, AMAP; not read back
  std::uint8_t zeroC7E9[24]{};
  LeU32 version;
  LeU32 hasVolumeRecord;  // 0 for a drive letter
  VolumeRecord volume;
  // The scanned volume's disk; for a source without a disk number the area
  // holds the image's path (136 units from offset 4) and its size in bytes
  // (offset 276, the record's sizeBytes).
  PhysicalDiskRecord disk;
  DriveSettings driveSettings;
  LittleEndian<std::uint32_t> scanMode;
  LeU32 reverseWindowIndex;
  LeU32 reverseWindowBytes;
  LeU32 zeroD618;
  LeU64 reversePosition;          // the sector just above the next window
  LeU64 reverseLastWindowSector;  // first sector of the last window read
  LeU64 reverseBytesScanned;
  LeU32 reverseWindowCount;
  LeU32 zeroD638;
  LeU32 foundPartitionCount;
  VolumeRecord foundPartitions[sessionFoundPartitions];
  std::uint8_t zero366E40[348]{};
  SessionText startImages[sessionStartImages];
  LeU32 startImageCount;

  SessionBlock& block(SessionBlockId id) { return blocks[static_cast<std::size_t>(id)]; }
  const SessionBlock& block(SessionBlockId id) const { return blocks[static_cast<std::size_t>(id)]; }

  // The image path and size kept in the disk-record area; a path longer
  // than the area is cut there (the full path is in volumeImagePath).
  void setDiskAreaImage(std::u16string_view path, std::uint64_t sizeBytes);
  std::u16string diskAreaImagePath() const;
};

inline constexpr std::size_t sessionTrailerBytes = 3'600'288;

static_assert(sizeof(SessionFolderChain) == 516);
static_assert(sizeof(SessionText) == 1024);
static_assert(sizeof(SessionBlock) == 12);
static_assert(sizeof(SessionChecksums) == 48);
static_assert(sizeof(SessionTrailer) == sessionTrailerBytes);
static_assert(alignof(SessionTrailer) == 1);
static_assert(offsetof(SessionTrailer, magic) == 0x0000);
static_assert(offsetof(SessionTrailer, freeClustersDone) == 0x0004);
static_assert(offsetof(SessionTrailer, currentCluster) == 0x000C);
static_assert(offsetof(SessionTrailer, nextSector) == 0x0014);
static_assert(offsetof(SessionTrailer, clustersPassed) == 0x001C);
static_assert(offsetof(SessionTrailer, clustersPassedHigh) == 0x0020);
static_assert(offsetof(SessionTrailer, entryCount) == 0x0024);
static_assert(offsetof(SessionTrailer, lostCount) == 0x0028);
static_assert(offsetof(SessionTrailer, rawCount) == 0x002C);
static_assert(offsetof(SessionTrailer, paused) == 0x0030);
static_assert(offsetof(SessionTrailer, blocks) == 0x0034);
static_assert(offsetof(SessionTrailer, checksums) == 0x0094);
static_assert(offsetof(SessionTrailer, historyFolders) == 0x00C4);
static_assert(offsetof(SessionTrailer, historyChains) == 0x0104);
static_assert(offsetof(SessionTrailer, currentChain) == 0x2144);
static_assert(offsetof(SessionTrailer, pathDepth) == 0x2344);
static_assert(offsetof(SessionTrailer, pathComboCount) == 0x2348);
static_assert(offsetof(SessionTrailer, pathComboItems) == 0x234C);
static_assert(offsetof(SessionTrailer, scanFinished) == 0x634C);
static_assert(offsetof(SessionTrailer, driveIdentity) == 0x6350);
static_assert(offsetof(SessionTrailer, driveLetter) == 0x6354);
static_assert(offsetof(SessionTrailer, volumeImagePath) == 0x6355);
static_assert(offsetof(SessionTrailer, favourites) == 0x6755);
static_assert(offsetof(SessionTrailer, lastBlockBytes) == 0xC7D5);
static_assert(offsetof(SessionTrailer, zeroC7E9) == 0xC7E9);
static_assert(offsetof(SessionTrailer, version) == 0xC801);
static_assert(offsetof(SessionTrailer, hasVolumeRecord) == 0xC805);
static_assert(offsetof(SessionTrailer, volume) == 0xC809);
static_assert(offsetof(SessionTrailer, disk) == 0xCEBC);
static_assert(offsetof(SessionTrailer, disk) + offsetof(PhysicalDiskRecord, name) == 0xCEC0);
static_assert(offsetof(SessionTrailer, disk) + offsetof(PhysicalDiskRecord, sizeBytes) == 0xCFD0);
static_assert(offsetof(PhysicalDiskRecord, sizeBytes) - offsetof(PhysicalDiskRecord, name) ==
              sessionDiskAreaPathUnits * 2);
static_assert(offsetof(SessionTrailer, driveSettings) == 0xD5E8);
static_assert(offsetof(SessionTrailer, scanMode) == 0xD60C);
static_assert(offsetof(SessionTrailer, reverseWindowIndex) == 0xD610);
static_assert(offsetof(SessionTrailer, reverseWindowBytes) == 0xD614);
static_assert(offsetof(SessionTrailer, zeroD618) == 0xD618);
static_assert(offsetof(SessionTrailer, reversePosition) == 0xD61C);
static_assert(offsetof(SessionTrailer, reverseLastWindowSector) == 0xD624);
static_assert(offsetof(SessionTrailer, reverseBytesScanned) == 0xD62C);
static_assert(offsetof(SessionTrailer, reverseWindowCount) == 0xD634);
static_assert(offsetof(SessionTrailer, zeroD638) == 0xD638);
static_assert(offsetof(SessionTrailer, foundPartitionCount) == 0xD63C);
static_assert(offsetof(SessionTrailer, foundPartitions) == 0xD640);
static_assert(offsetof(SessionTrailer, zero366E40) == 0x366E40);
static_assert(offsetof(SessionTrailer, startImages) == 0x366F9C);
static_assert(offsetof(SessionTrailer, startImageCount) == 0x36EF9C);

}  // namespace orvicel
