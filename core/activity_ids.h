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
  dynListAppendBytes = 2,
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

  // FAT reader and the listings every folder reader shares.
  fatFindFirst = 140,
  fatFindNext = 141,
  fatCloseDir = 142,
  fatParseEntry = 143,
  fatParseDeletedEntry = 144,
  fatShortNameToText = 145,
  fatReadVolumeLabel = 146,
  fatFreeClusterPercent = 147,
  fatLoadDirectory = 148,
  fatScanDirLength = 149,
  isDirectoryCluster = 150,
  isFatClusterFree = 151,
  isValidFatDirEntry = 152,
  isShortNameChar = 153,
  isValidShortName = 154,
  fatFindPlausibleEntry = 155,
  fatBuildFolderPath = 156,
  fatResolvePath = 157,
  fatFindFolderEntry = 158,
  mountFat16WithoutBootSector = 159,
  mountFat32WithoutBootSector = 160,
  isFatRootCandidate = 161,
  isFat32BootSector = 162,
  compareFatDates = 163,
  compareFatDateToSystemTime = 164,
  markUsedFatClusters = 165,
  fatDirEntryPassesFilter = 166,
  fatEntryPassesFilter = 167,

  // exFAT reader and the bitmap marking of the mount.
  exfatFatEntry = 200,
  exfatNextCluster = 201,
  exfatChainLength = 202,
  exfatContiguousRun = 203,
  exfatLoadDirectory = 204,
  exfatScanDirLength = 205,
  exfatReadClusterChain = 206,
  exfatReadDirClusters = 207,
  exfatReadFileClusters = 208,
  exfatParseEntrySet = 209,
  exfatFreeClusterPercent = 210,
  exfatFindEntrySet = 211,
  exfatReadVolumeLabel = 212,
  isExfatRootDirectory = 213,
  isExfatBootSector = 214,
  mountExfatWithoutBootSector = 215,
  markUsedBitmapClusters = 216,
  compareExfatTimestamps = 217,
  compareExfatDateToSystemTime = 218,
  exfatIsClusterFree = 219,
  exfatFindFirst = 220,
  exfatFindNext = 221,
  exfatCloseDir = 222,
  exfatBuildFolderPath = 223,
  exfatEntryPassesFilter = 224,
  exfatDirEntryPassesFilter = 225,

  // FAT and exFAT file data and output files.
  createRecoveredFile = 260,
  saveFatChainFile = 261,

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

  // NTFS folders over the entry list.
  ntfsFindFirst = 360,
  ntfsFindNext = 361,
  ntfsCloseDir = 362,
  mergeFreeSpaceMftEntries = 363,
  ntfsResolvePath = 364,
  ntfsBuildEntryPath = 365,
  ntfsEntryPassesFilter = 366,
  ntfsDirEntryPassesFilter = 367,
  fillFolderTree = 368,
  findByRecordNumber = 369,
  compareRecordKeys = 370,
  compareByRecordNumber = 371,
  indexNtfsFolders = 372,

  // The MFT reading pass.
  readMftThread = 380,
  parseMftRecords = 382,

  // NTFS file data.
  saveNtfsFile = 420,
  readNtfsFileToMemory = 421,
  locateNtfsData = 422,

  // The carving walk.
  handleSignatureHit = 480,
  commitRawEntry = 481,
  saveRawFile = 482,

  // Disk imaging.
  imagingJob = 500,

  // Marked by the start-up for the life of the program.
  programRunning = 1023,
};

constexpr bool isValidActivityId(ActivityId id) { return static_cast<std::size_t>(id) < activityTableSize; }
static_assert(isValidActivityId(ActivityId::programRunning));

}  // namespace orvicel
