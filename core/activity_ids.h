// The one list of activity-table indexes. Every function that marks its word
// has its fixed index here; indexes are stable across versions because people
// send us dumps, so new functions take new numbers and none is reused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvicel {

inline constexpr std::size_t activityTableSize = 1024;

enum class ActivityId : std::uint16_t {
  // Scan-entry store and result lists.
  dynListInit = 1,
  addBinToDynList = 2,
  dynListAppendString = 3,
  dynListReadCompressed = 4,
  dynListFree = 5,
  dynListLength = 6,
  freeScanEntryNames = 7,
  freeRawEntryNames = 8,
  freeScanEntryArrayNames = 9,
  allocMapGet = 10,
  allocMapMark = 11,
  buildRebuildList = 12,

  // Common utilities.
  dupCountedString = 40,

  // Disk source, sector I/O and the mount.
  readSectors = 100,
  readSectorsAt = 101,
  readSectorsForImage = 102,
  writeSectors = 103,
  closeSource = 104,
  salvagePass = 105,
  waitForDevice = 106,
  allocSectorBuffers = 107,
  freeSectorBuffers = 108,
  resizeClusterBuffers = 109,
  classifyImageFile = 110,
  logicalDriveSectorCount = 111,
  vmdkInit = 112,
  vmdkShutdown = 113,
  vmdkOpen = 114,
  vmdkRead = 115,
  vmdkWrite = 116,
  mountVolume = 120,
  mountPartition = 121,
  sectorToCluster = 122,
  defaultSectorsPerCluster = 123,
  readClusters = 124,
  readClusterSector = 125,
  nextFatCluster = 126,
  fatChainLength = 127,
  contiguousClusters = 128,
  readClusterChain = 129,
  loadVolumeTables = 130,

  // NTFS record reader, run-list codec and LZNT1.
  parseMftRecord = 300,
  readMftRecord = 301,
  findAttribute = 302,
  applyFixups = 303,
  decodeDataRun = 304,
  mapVcnToLcn = 305,
  readRunClusters = 306,
  countDataRunClusters = 307,
  firstRunLcn = 308,
  measureDataRuns = 309,
  ntfsIsClusterFree = 310,
  ntfsFreeClusterPercent = 311,
  findMftNameAtMft = 312,
  findMftNameAtMirror = 313,
  isNtfsBackupBootSector = 314,
  probeNtfsByMft = 315,
  loadNtfsTables = 316,
  readAttributeList = 317,
  decodeLznt1Chunk = 318,
  decompressLznt1Unit = 319,
  readCompressedData = 320,

  // Marked by the start-up for the life of the program.
  programRunning = 1023,
};

constexpr bool isValidActivityId(ActivityId id) { return static_cast<std::size_t>(id) < activityTableSize; }
static_assert(isValidActivityId(ActivityId::programRunning));

}  // namespace orvicel
