#include "disk/mount.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/activity_table.h"
#include "disk/bitmap_cluster_marking.h"
#include "disk/boot_sector.h"
#include "disk/cluster_chain.h"
#include "disk/disk_events.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/fat_cluster_marking.h"
#include "disk/image_classify.h"
#include "disk/mounted_volume.h"
#include "disk/sector_buffers.h"
#include "disk/structure_search.h"
#include "disk/vmdk_source.h"
#include "core/little_endian.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

using platform::DeviceAccess;
using platform::PageMemory;

// A mount restarts when it moves to a backup boot sector; the positions it
// moves to are few and fixed, this only makes sure it ends.
constexpr int maxAttempts = 8;
// Sectors read at once when loading a table: keeps deviceLock free for
// others between chunks.
constexpr std::uint32_t tableReadSectors = 2048;
constexpr std::size_t maxSectorBytes = 4096;

// Where backups of a boot sector lie, in the order the mount looks.
constexpr std::uint64_t exfatBackupSector = 12;

// FAT32 boot sectors that lack a usable geometry hand on to the next copy:
// 0 -> 6 -> 2 -> 16 (the usual backup, then where some tools put theirs).
std::optional<std::uint64_t> nextFat32Copy(std::uint64_t position) {
  switch (position) {
    case 0:
      return 6;
    case 6:
      return 2;
    case 2:
      return 16;
    default:
      return std::nullopt;
  }
}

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
  VolumeTarget* record = nullptr;
  FsKind request = FsKind::detect;
  DeviceAccess access = DeviceAccess::readOnly;

  std::uint64_t bootPosition = 0;
  std::uint64_t volumeSectors = noSector;
  std::array<std::uint8_t, maxSectorBytes> boot{};
};

enum class Attempt { mounted, failed, retryAtBackup };

FileSystemSizeQuery& fileSystemSizeQuery() {
  static FileSystemSizeQuery query = nullptr;
  return query;
}

std::span<const std::uint8_t> bootView(const MountRun& run) { return {run.boot.data(), bootSectorBytes}; }

void setRecordKind(MountRun& run, FsKind kind) {
  if (run.record) run.record->fsKind = kind;
}

// Reads one sector relative to the base, outside the volume's bound (the
// volume is not known yet, and backups may lie just past it).
int readBootCandidate(const MountedVolume& volume, std::uint64_t position, std::span<std::uint8_t> into) {
  std::fill(into.begin(), into.end(), 0);
  if (volume.source->sourceBytesPerSector() > into.size()) return readFailed;
  return volume.source->readSectorsAt(position, std::as_writable_bytes(into), 1, volume.source->partitionBase());
}

// Looks for a backup boot sector behind a sector 0 that names nothing. The
// first candidate whose signature matches and whose geometry holds wins.
std::optional<std::uint64_t> findBackupBootSector(MountRun& run) {
  MountedVolume& volume = run.volume;
  std::array<std::uint8_t, maxSectorBytes> probe{};
  auto matches = [&](std::uint64_t position, FsKind kind) {
    if (readBootCandidate(volume, position, probe) != readOk) return false;
    const std::span<const std::uint8_t> sector(probe.data(), bootSectorBytes);
    if (bootSectorKind(sector) != kind) return false;
    switch (kind) {
      case FsKind::exfat:
        return parseExfatBootSector(sector).has_value();
      case FsKind::fat32:
        return parseFatBootSector(sector, kind).has_value();
      default:
        return parseNtfsBootSector(sector).has_value();
    }
  };
  if (matches(exfatBackupSector, FsKind::exfat)) {
    setRecordKind(run, FsKind::exfat);
    return exfatBackupSector;
  }
  for (const std::uint64_t position : {std::uint64_t{2}, std::uint64_t{6}}) {
    if (matches(position, FsKind::fat32)) {
      setRecordKind(run, FsKind::fat32);
      return position;
    }
  }
  // NTFS keeps its backup at the partition's last sector (older systems:
  // just past it); only a record tells where that is.
  if (run.record && run.record->sectorCount != 0) {
    for (const std::uint64_t position : {run.record->sectorCount - 1, run.record->sectorCount}) {
      if (matches(position, FsKind::ntfs)) {
        setRecordKind(run, FsKind::ntfs);
        return position;
      }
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

bool openImage(MountRun& run) {
  MountedVolume& volume = run.volume;
  volume.source->setPartitionBase(run.base);
  volume.source->setGivenSectorCount(run.given);
  if (classifyImageFile(*volume.source, run.imagePath) == imageIsVmdk) {
    if (!volume.source->openVmdkSource(run.imagePath, run.access)) return false;
    run.volumeSectors = volume.source->sourceSectorCount();
    volume.source->setSectorBound(run.volumeSectors);
  } else {
    if (!volume.source->openDeviceSource(run.imagePath, run.access)) {
      volume.source->diskEvents().mountMessage(MountMessage::cannotOpenImage, run.imagePath);
      return false;
    }
    // Images are 512-byte sector dumps whatever the file system says.
    volume.source->setSourceBytesPerSector(512);
    run.volumeSectors = volume.source->sourceSectorCount();
    volume.source->setSectorBound(run.volumeSectors);
  }
  volume.lastSector = noSector;
  return true;
}

bool openDriveLetter(MountRun& run) {
  MountedVolume& volume = run.volume;
  const char16_t letter = run.driveLetter >= u'A' && run.driveLetter <= u'Z'
                              ? static_cast<char16_t>(run.driveLetter - u'A' + u'a')
                              : run.driveLetter;
  volume.source->setSourceDriveLetter(letter);
  volume.driveLetter = letter;
  if (!volume.source->openDeviceSource(volumeDevicePath(letter), run.access)) {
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
    if (FileSystemSizeQuery query = fileSystemSizeQuery()) {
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
  if (run.record) {
    volume.source->setSourceDriveLetter(run.record->driveLetter);
    volume.driveLetter = run.record->driveLetter;
  }
  volume.source->setPartitionBase(run.base);
  volume.source->setGivenSectorCount(run.given);
  volume.source->setSourceDiskIndex(run.diskIndex);
  if (!volume.source->openDeviceSource(physicalDrivePath(run.diskIndex), run.access)) {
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

// --- Tables. ---

// Reads `sectors` sectors from `first` into memory chunk by chunk. False
// only when the user ended a device wait; unreadable chunks stay zeros.
bool readTable(const MountedVolume& volume, std::uint64_t first, std::uint64_t sectors, PageMemory& into) {
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  for (std::uint64_t done = 0; done < sectors;) {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors - done, tableReadSectors));
    const std::span<std::byte> target = into.bytes().subspan(static_cast<std::size_t>(done * sectorBytes),
                                                             std::size_t{chunk} * sectorBytes);
    if (volume.source->readSectors(first + done, target, chunk) == readWaitEnded) return false;
    done += chunk;
  }
  return true;
}

bool allocateOrReport(const MountedVolume& volume, PageMemory& target, std::uint64_t bytes) {
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max()) {
    volume.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
    return false;
  }
  target = PageMemory::allocate(static_cast<std::size_t>(bytes));
  if (target.empty()) {
    volume.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
    return false;
  }
  return true;
}

bool loadFat(MountedVolume& volume, std::uint64_t fatStart, std::uint32_t fatSectors, bool damaged) {
  // A damaged file system's FAT is not trusted: without it the chains run
  // on as if every file were contiguous.
  if (damaged) return true;
  if (!allocateOrReport(volume, volume.fat, volume.fatBytes)) return false;
  return readTable(volume, fatStart, fatSectors, volume.fat);
}

// Where the exFAT allocation bitmap lies: its entry in the root folder
// names the cluster; without one, the first cluster of the heap.
std::uint64_t exfatBitmapCluster(const MountedVolume& volume, std::uint64_t neededBytes) {
  constexpr std::uint32_t rootSectorsLooked = 8;
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  const std::uint32_t sectors = std::min(volume.sectorsPerCluster, rootSectorsLooked);
  PageMemory root = PageMemory::allocate(std::size_t{sectors} * sectorBytes);
  if (!root.empty() && volume.source->readSectors(volume.rootDirSector, root.bytes(), sectors) == readOk) {
    const auto* entries = reinterpret_cast<const std::uint8_t*>(root.data());
    for (std::size_t offset = 0; offset + 32 <= std::size_t{sectors} * sectorBytes; offset += 32) {
      const std::uint8_t* entry = entries + offset;
      if (entry[0] == 0) break;  // end of the folder
      // 0x81: allocation bitmap; flag bit 0 set marks TexFAT's second one.
      if (entry[0] != 0x81 || (entry[1] & 1) != 0) continue;
      const std::uint32_t first = loadLittleEndian<std::uint32_t>(entry + 20);
      const std::uint64_t length = loadLittleEndian<std::uint64_t>(entry + 24);
      if (first >= 2 && first <= volume.lastCluster && length >= neededBytes) return first;
      break;
    }
  }
  return 2;
}

bool loadExfatTables(MountedVolume& volume, const ExfatBootGeometry& g, bool damaged) {
  const ActivityScope activity{ActivityId::loadVolumeTables};
  if (!damaged) {
    if (!loadFat(volume, g.fatStart, g.fatSectors, false)) return false;
    const std::uint64_t bitmapBytes = (std::uint64_t{g.clusterCount} + 7) / 8;
    const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
    const std::uint64_t bitmapSectors = (bitmapBytes + sectorBytes - 1) / sectorBytes;
    const auto first = clusterToSector(volume, exfatBitmapCluster(volume, bitmapBytes));
    // The buffer holds every sector read into it.
    if (!first || !allocateOrReport(volume, volume.allocationBitmap, bitmapSectors * sectorBytes)) return false;
    if (!readTable(volume, *first, bitmapSectors, volume.allocationBitmap)) return false;
    volume.allocationBitmapBytes = bitmapBytes;
  }
  return fillAllocationMapFromBitmap(volume);
}

bool loadFatTables(MountedVolume& volume, const FatBootGeometry& g, bool damaged) {
  const ActivityScope activity{ActivityId::loadVolumeTables};
  if (!loadFat(volume, g.fatStart, g.fatSectors, damaged)) return false;
  const std::uint64_t mapBytes = (volume.lastCluster + 1) / 2 + 1;
  if (!volume.allocationMap.allocate(mapBytes)) return false;
  volume.allocationMapBytes = mapBytes;
  volume.freeClusterCount = markUsedFatClusters(volume);
  return true;
}

bool loadNtfsTables(MountedVolume& volume, bool damaged) {
  const ActivityScope activity{ActivityId::loadVolumeTables};
  for (auto& record : volume.mftRecords) {
    if (!allocateOrReport(volume, record, volume.mftRecordBytes)) return false;
  }
  // $MFT's own record, as stored; the NTFS reader applies its fixups.
  if (const auto sector = clusterToSector(volume, volume.mftCluster)) {
    if (volume.source->readSectors(*sector, volume.mftRecords[0].bytes(), volume.mftRecordSectors) == readWaitEnded) return false;
  }
  structureSearch().loadNtfsTables(volume, !damaged);
  // The free-space scan makes the NTFS map itself, at this size.
  volume.allocationMapBytes = (volume.lastCluster + 1) / 2 + 1;
  return true;
}

// --- Layouts without a file system. ---

// A source nothing was recognised on: a plain run of one-sector clusters,
// handled by the NTFS-side code, with every cluster free.
void plainClusterSpace(MountRun& run, MountedVolume& volume) {
  volume.fsKind = FsKind::ntfs;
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

// --- Geometry by kind. ---

void applyFatGeometry(MountedVolume& volume, const FatBootGeometry& g) {
  volume.sectorsPerCluster = g.sectorsPerCluster;
  volume.bytesPerCluster = g.sectorsPerCluster * g.bytesPerSector;
  volume.fatBytes = g.fatBytes;
  volume.fatEntries = g.fatEntries;
  volume.rootDirSector = g.rootDirSector;
  volume.rootCluster = g.rootCluster;
  volume.firstDataSector = g.firstDataSector;
  volume.clusterBase = g.firstDataSector - 2 * std::uint64_t{g.sectorsPerCluster};  // may wrap: see the field
  volume.lastCluster = g.lastCluster;
  volume.volumeSectors = g.totalSectors;
}

// A FAT entry in its 32 bytes, judged strictly enough that chance data
// rarely passes: a short-name entry with printable name bytes and sane
// attributes, or a long-name entry with its fixed zeros.
bool looksLikeDirectoryEntry(const std::uint8_t* entry, std::uint64_t lastCluster) {
  if (entry[0] == 0) return false;
  const std::uint8_t attributes = entry[11];
  if (attributes == 0x0F) {
    const std::uint8_t order = entry[0] & 0x3F;
    return (entry[0] == 0xE5 || (order >= 1 && order <= 20 && (entry[0] & 0x80) == 0)) && entry[12] == 0 &&
           entry[26] == 0 && entry[27] == 0;
  }
  if ((attributes & 0xC0) != 0) return false;
  for (int i = 0; i < 11; ++i) {
    const std::uint8_t c = entry[i];
    if (i == 0 && (c == 0xE5 || c == 0x05 || c == '.')) continue;
    if (c < 0x20 || std::strchr("\"*+,/:;<=>?\\[]|", c) != nullptr) return false;
  }
  const std::uint32_t cluster =
      (std::uint32_t{loadLittleEndian<std::uint16_t>(entry + 20)} << 16) | loadLittleEndian<std::uint16_t>(entry + 26);
  return cluster <= lastCluster;
}

// A fresh FAT32 format over an older volume leaves a root that holds only
// the last long-name entry of "System Volume Information". When the root looks
// like that, the older volume's data start is looked for at the places
// common tools put it.
void checkFat32DataStart(MountedVolume& volume) {
  static constexpr std::uint8_t sviName[32] = {0x42, 0x20, 0x00, 0x49, 0x00, 0x6E, 0x00, 0x66, 0x00, 0x6F, 0x00,
                                               0x0F, 0x00, 0x72, 0x72, 0x00, 0x6D, 0x00, 0x61, 0x00, 0x74, 0x00,
                                               0x69, 0x00, 0x6F, 0x00, 0x00, 0x00, 0x6E, 0x00, 0x00, 0x00};
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  PageMemory sector = PageMemory::allocate(sectorBytes);
  if (sector.empty() || volume.source->readSectors(volume.firstDataSector, sector.bytes(), 1) != readOk) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sector.data());
  auto isSvi = [&](std::size_t slot) {
    const std::uint8_t* entry = bytes + slot;
    return (entry[0] == 0x42 || entry[0] == 0xE5) && std::memcmp(entry + 1, sviName + 1, 31) == 0;
  };
  const bool onlySvi = (isSvi(0) && bytes[0x60] == 0 && bytes[0x80] == 0 && bytes[0xA0] == 0) ||
                       (isSvi(0x20) && bytes[0x80] == 0 && bytes[0xA0] == 0 && bytes[0xC0] == 0);
  if (!onlySvi) return;
  const std::uint64_t total = volume.volumeSectors;
  for (const std::uint64_t candidate : {37440u, 32768u, 8192u, 122176u, 480u, 240u}) {
    if (candidate == volume.firstDataSector || candidate + volume.sectorsPerCluster > total) continue;
    if (volume.source->readSectors(candidate, sector.bytes(), 1) != readOk) continue;
    if (looksLikeDirectoryEntry(bytes, volume.lastCluster) && looksLikeDirectoryEntry(bytes + 32, volume.lastCluster)) {
      // The clusters are counted from the older data start.
      volume.firstDataSector = candidate;
      volume.clusterBase = candidate - 2 * std::uint64_t{volume.sectorsPerCluster};
      volume.lastCluster = std::min<std::uint64_t>((total - candidate) / volume.sectorsPerCluster + 1,
                                                    volume.fatEntries - std::uint64_t{1});
      return;
    }
  }
}

std::uint64_t lastSectorOfClusters(const MountedVolume& volume, bool withBase) {
  const std::uint64_t perCluster = volume.sectorsPerCluster;
  if (perCluster == 0 || volume.lastCluster >= std::numeric_limits<std::uint64_t>::max() / perCluster - 1) {
    return noSector;
  }
  const std::uint64_t sectors = (volume.lastCluster + 1) * perCluster;
  return (withBase ? sectors + volume.clusterBase : sectors) - 1;
}

// The user's override or a forced kind: locate the structures of the kind
// without trusting the boot sector. Returns mounted, or failed when a
// search that was not asked for by the user finds nothing.
Attempt applyOverride(MountRun& run, MountedVolume& volume, bool forced) {
  DriveSettings& settings = currentDriveSettings(volume);
  const bool userOverride = settings.overrideFileSystem != 0 && overrideKind(settings) != FsKind::none;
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

  StructureSearch& search = structureSearch();
  int found = 1;
  switch (volume.fsKind) {
    case FsKind::fat16:
      volume.rootCluster = 1;
      if (!userOverride) volume.sectorsPerCluster = defaultSectorsPerCluster(run.volumeSectors, FsKind::fat16, sectorBytes);
      volume.bytesPerCluster = volume.sectorsPerCluster * sectorBytes;
      found = search.mountFat16WithoutBootSector(volume);
      break;
    case FsKind::fat32:
      found = search.mountFat32WithoutBootSector(volume);
      break;
    case FsKind::exfat:
      found = search.mountExfatWithoutBootSector(volume);
      break;
    case FsKind::ntfs: {
      // NTFS placed by hand, or at the start of the range.
      volume.firstDataSector = 2;
      volume.clusterBase = 0;
      const std::uint64_t placedCount = settings.ntfsSectorCount.get();
      if (placedCount != 0) {
        volume.clusterBase = settings.ntfsStartSector.get();
        volume.firstDataSector = volume.clusterBase + 2;
        run.volumeSectors = placedCount;
        volume.volumeSectors = placedCount;
      }
      volume.mftRecordBytes = std::max<std::uint32_t>(1024, sectorBytes);
      volume.mftRecordSectors = volume.mftRecordBytes / sectorBytes;
      const std::uint64_t sectors = run.volumeSectors == noSector ? 0 : run.volumeSectors;
      volume.lastCluster = sectors / volume.sectorsPerCluster > 0 ? sectors / volume.sectorsPerCluster - 1 : 0;
      volume.mftRecordsPerCluster = volume.bytesPerCluster / volume.mftRecordBytes;
      for (std::size_t i = 0; i < 2; ++i) {
        if (!allocateOrReport(volume, volume.mftRecords[i], volume.mftRecordBytes)) return Attempt::failed;
      }
      settings.damaged = 1;
      return Attempt::mounted;
    }
    case FsKind::unrecognised:
      rawLayout(run, volume, FsKind::ntfs);
      return Attempt::mounted;
    default:  // a plain range of sectors, or FAT12: nothing to locate
      return Attempt::mounted;
  }
  if (found == 1) {
    volume.source->diskEvents().showExistingEntries();
    settings.damaged = 0;
    return Attempt::mounted;
  }
  if (!userOverride) return Attempt::failed;
  if (volume.fsKind == FsKind::fat16) volume.source->diskEvents().mountMessage(MountMessage::cannotLocateFat16, {});
  if (volume.fsKind == FsKind::fat32) volume.source->diskEvents().mountMessage(MountMessage::cannotLocateFat32, {});
  rawLayout(run, volume, volume.fsKind == FsKind::exfat ? FsKind::exfat : FsKind::ntfs);
  return Attempt::mounted;
}

// One attempt: open, read the boot sector at run.bootPosition, recognise,
// and load. retryAtBackup moves run.bootPosition and asks for a new
// attempt.
Attempt mountAttempt(MountRun& run) {
  MountedVolume& volume = run.volume;
  DiskEvents& events = volume.source->diskEvents();
  events.mountStarting();
  volume.source->closeSource();
  clearMountedVolume(volume);
  volume.source->resetSourceGeometry();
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

  if (readBootCandidate(volume, run.bootPosition, run.boot) == readWaitEnded) return Attempt::failed;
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
    kind = FsKind::none;
    for (int pass = 0; pass < 2 && kind == FsKind::none; ++pass) {
      events.setDuplicateBlocking(false);
      kind = bootSectorKind(bootView(run));
      if (kind == FsKind::ntfs) events.setDuplicateBlocking(true);
      if (kind != FsKind::none || pass > 0) break;
      const std::uint64_t hint = run.record ? run.record->sectorCount : 0;
      if (structureSearch().probeNtfsByMft(volume, run.bootPosition, hint, volume.lastSector,
                                           std::span<std::uint8_t>(run.boot.data(), bootSectorBytes)) != 1) {
        break;
      }
      keepBootCopy();
    }
    if (kind == FsKind::none) {
      kind = FsKind::unrecognised;
      setRecordKind(run, kind);
      if (run.bootPosition == 0) {
        if (const auto backup = findBackupBootSector(run)) {
          run.bootPosition = *backup;
          events.showExistingEntries();
          return Attempt::retryAtBackup;
        }
      }
    } else {
      setRecordKind(run, kind);
    }
    volume.fsKind = kind;
  }

  if (run.given != noSector) volume.lastSector = run.given - 1;
  // Recognising is all a kind-only mount does; a forced kind still has its
  // structures located below.
  if (run.load == MountLoad::kindOnly && !forced) return Attempt::mounted;

  const bool damaged = currentDriveSettings(volume).damaged != 0;
  if (!forced) {
    const std::span<const std::uint8_t> boot = bootView(run);
    bool recognised = false;
    if (isFatChainKind(kind)) {
      auto g = parseFatBootSector(boot, kind);
      if (!g && kind == FsKind::fat32) {
        if (const auto next = nextFat32Copy(run.bootPosition)) {
          run.bootPosition = *next;
          setRecordKind(run, FsKind::fat32);
          events.showExistingEntries();
          return Attempt::retryAtBackup;
        }
      }
      if (g && adoptSectorSize(run, g->bytesPerSector)) {
        applyFatGeometry(volume, *g);
        run.volumeSectors = g->totalSectors;
        if (kind == FsKind::fat32) checkFat32DataStart(volume);
        if (!volume.source->resizeClusterBuffers(volume.bytesPerCluster)) return Attempt::failed;
        if (!loadFatTables(volume, *g, damaged)) return Attempt::failed;
        volume.lastSector = lastSectorOfClusters(volume, true);
        recognised = true;
      }
    } else if (kind == FsKind::exfat) {
      const auto g = parseExfatBootSector(boot);
      if (!g && run.bootPosition == 0) {
        run.bootPosition = exfatBackupSector;
        setRecordKind(run, FsKind::exfat);
        events.showExistingEntries();
        return Attempt::retryAtBackup;
      }
      if (g && adoptSectorSize(run, g->bytesPerSector)) {
        volume.sectorsPerCluster = g->sectorsPerCluster;
        volume.bytesPerCluster = g->sectorsPerCluster * g->bytesPerSector;
        volume.fatBytes = g->fatBytes;
        volume.fatEntries = g->fatEntries;
        volume.rootCluster = g->rootCluster;
        volume.firstDataSector = g->clusterHeapOffset;
        volume.clusterBase = g->clusterHeapOffset - 2 * std::uint64_t{g->sectorsPerCluster};
        volume.lastCluster = g->lastCluster;
        volume.volumeSectors = g->volumeSectors;
        run.volumeSectors = g->volumeSectors;
        volume.rootDirSector = clusterToSector(volume, g->rootCluster).value_or(g->clusterHeapOffset);
        if (!volume.source->resizeClusterBuffers(volume.bytesPerCluster)) return Attempt::failed;
        if (!loadExfatTables(volume, *g, damaged)) return Attempt::failed;
        volume.lastSector = lastSectorOfClusters(volume, true);
        recognised = true;
      }
    } else if (kind == FsKind::ntfs) {
      const auto g = parseNtfsBootSector(boot);
      if (g && adoptSectorSize(run, g->bytesPerSector)) {
        volume.sectorsPerCluster = g->sectorsPerCluster;
        volume.bytesPerCluster = g->sectorsPerCluster * g->bytesPerSector;
        volume.firstDataSector = 2;
        volume.clusterBase = 0;
        volume.volumeSectors = g->volumeSectors;
        run.volumeSectors = g->volumeSectors;
        volume.lastCluster = g->lastCluster;
        volume.mftCluster = g->mftCluster;
        volume.mftMirrCluster = g->mftMirrCluster;
        volume.mftRecordBytes = g->recordBytes;
        volume.mftRecordSectors = g->recordSectors;
        volume.mftRecordsPerCluster = g->recordsPerCluster;
        if (!volume.source->resizeClusterBuffers(volume.bytesPerCluster)) return Attempt::failed;
        if (!loadNtfsTables(volume, damaged)) return Attempt::failed;
        volume.lastSector = lastSectorOfClusters(volume, false);
        recognised = true;
      }
    }
    if (!recognised) {
      // A boot sector whose signature is right but whose geometry cannot be
      // used: the source is mounted as a plain cluster space.
      setRecordKind(run, FsKind::unrecognised);
      plainClusterSpace(run, volume);
    }
  }

  const Attempt result = applyOverride(run, volume, forced);
  if (result != Attempt::mounted) return result;

  if (run.given != noSector) volume.lastSector = run.given - 1;
  events.volumeMounted(volume.fsKind);
  return Attempt::mounted;
}

}  // namespace

int mountVolume(MountedVolume& volume, std::int32_t diskIndex, char16_t driveLetter, MountLoad loadMode, std::u16string_view imagePath,
                std::uint64_t partitionBase, std::uint64_t givenSectorCount, bool showErrors, VolumeTarget* record,
                FsKind fsKindRequest, DeviceAccess access) {
  const ActivityScope activity{ActivityId::mountVolume};
  volume.source->readErrorState().resetForMount();
  if (record) record->fsKind = FsKind::none;

  MountRun run(volume);
  run.diskIndex = diskIndex;
  run.driveLetter = driveLetter;
  run.load = loadMode;
  run.imagePath = imagePath;
  run.base = partitionBase;
  run.given = givenSectorCount == 0 ? noSector : givenSectorCount;
  run.showErrors = showErrors;
  run.record = record;
  run.request = fsKindRequest;
  run.access = access;

  for (int attempt = 0; attempt < maxAttempts; ++attempt) {
    switch (mountAttempt(run)) {
      case Attempt::mounted:
        return 1;
      case Attempt::failed:
        volume.source->closeSource();
        return 0;
      case Attempt::retryAtBackup:
        break;
    }
  }
  volume.source->closeSource();
  return 0;
}

int mountPartition(MountedVolume& volume, VolumeTarget& record, FsKind fsKindRequest, MountLoad loadMode) {
  const ActivityScope activity{ActivityId::mountPartition};
  if (!record.imagePath.empty()) {
    return mountVolume(volume, -1, u'$', loadMode, record.imagePath, record.startSector, record.sectorCount, true, &record,
                       fsKindRequest);
  }
  return mountVolume(volume, record.diskIndex, record.driveLetter, loadMode, {}, record.startSector, record.sectorCount,
                     true, &record, fsKindRequest);
}

FileSystemSizeQuery setFileSystemSizeQuery(FileSystemSizeQuery query) {
  return std::exchange(fileSystemSizeQuery(), query);
}

std::u16string volumeDevicePath(char16_t letter) { return {u'\\', u'\\', u'.', u'\\', letter, u':'}; }

std::u16string physicalDrivePath(std::int32_t diskIndex) {
  std::u16string path = u"\\\\.\\PhysicalDrive";
  const std::string digits = std::to_string(diskIndex);
  path.append(digits.begin(), digits.end());
  return path;
}

}  // namespace orvicel
