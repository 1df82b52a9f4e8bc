/*
 * Rebuilds a FAT16 or FAT32 layout without a boot sector by finding the FAT copies on disk, and
 * checks a FAT32 boot sector against the FAT it points to. The FAT16 search derives the least FAT
 * size from the sector count, finds the second copy by its start marks, then grows the size over
 * zero sectors. The FAT32 search scans early sectors in batches for a FAT start and tries cluster
 * sizes until a sector at the FAT's possible end shows a second copy or folder entries. Both end
 * in loadFoundFat, which fills the FAT, allocation map and free count; the mount functions return
 * 1 on success and 0 otherwise.
 */
#include "filesystems/fat/fat_structure_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/mounted_volume.h"
#include "disk/sector_buffers.h"
#include "filesystems/fat/fat_cluster_marking.h"
#include "filesystems/fat/fat_dir_slot.h"

namespace orvicel {
namespace {

constexpr std::uint32_t fat16RootBytes = 16384;
constexpr std::uint64_t fat16SearchFirst = 1;  // behind the first FAT copy: at least one reserved sector
constexpr std::uint64_t fat16SearchLast = 262;
constexpr std::uint64_t fat32SearchStart = 16;
// 16 batches of 2048 sectors: sectors 16 to 32783 are searched for a FAT32 start.
constexpr std::uint32_t fat32BatchSectors = 2048;
constexpr std::uint32_t fat32Batches = 16;
constexpr std::uint32_t lastRootCandidate = 2048;
constexpr std::size_t textTestBytes = 128;


// One sector into a buffer of the source's sector size; false when unread.
bool readOneSector(const MountedVolume& volume, std::uint64_t sector, std::vector<std::uint8_t>& buffer) {
  buffer.assign(volume.source->sourceBytesPerSector(), 0);
  return volume.source->readSectors(sector, std::as_writable_bytes(std::span(buffer)), 1) == ReadOutcome::read;
}

bool isFat16FatStart(const std::vector<std::uint8_t>& sector) {
  // Bytes 0 and 4 are the 16-bit entries 0 and 2.
  return loadLittleEndian<std::uint16_t>(sector.data()) >= 0xFFF8 &&
         loadLittleEndian<std::uint16_t>(sector.data() + 4) >= 0xFFF8;
}

bool isFat32FatStart(const std::uint8_t* sector) {
  const std::uint32_t first = loadLittleEndian<std::uint32_t>(sector);
  return (first >= 0x0FFFFFF0 && first <= 0x0FFFFFFE) || std::memcmp(sector, "USBC", 4) == 0;
}

bool allZero(const std::vector<std::uint8_t>& sector) {
  return std::all_of(sector.begin(), sector.end(), [](std::uint8_t b) { return b == 0; });
}

// A byte below 0x20 other than TAB, LF and CR.
bool hasControlBytes(const std::uint8_t* bytes, std::size_t length) {
  return std::any_of(bytes, bytes + length,
                     [](std::uint8_t b) { return b < 0x20 && b != '\t' && b != '\n' && b != '\r'; });
}

// The FAT read in, the map made and marked, the free clusters counted:
// what every successful search ends with.
bool loadFoundFat(MountedVolume& volume, std::uint64_t fatSource, std::uint32_t fatSectors, std::uint32_t entryBytes) {
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  const std::uint64_t fatBytes = std::uint64_t{fatSectors} * sectorBytes;
  // volume.fatBytes is 32 bits wide, so a larger FAT fails the mount.
  if (fatBytes == 0 || fatBytes > std::numeric_limits<std::uint32_t>::max()) return false;
  volume.fat = platform::PageMemory::allocate(static_cast<std::size_t>(fatBytes));
  if (volume.fat.empty()) return false;
  // Only a lost device fails here; other read outcomes go on with the buffer as it is.
  if (volume.source->readSectors(fatSource, volume.fat.bytes(), fatSectors) == ReadOutcome::deviceGone) return false;
  volume.fatBytes = static_cast<std::uint32_t>(fatBytes);
  volume.fatEntries = volume.fatBytes / entryBytes;
  // 8 FAT sectors of 512 bytes with 4-byte entries hold 1024 entries, so lastCluster is at most
  // 1023.
  volume.lastCluster = std::min<std::uint64_t>(volume.lastCluster, volume.fatEntries - std::uint64_t{1});
  // Half a byte per cluster number from 0 to lastCluster, plus one: lastCluster 1023 gives 513
  // bytes.
  const std::uint64_t mapBytes = (volume.lastCluster + 1) / 2 + 1;
  if (!volume.allocationMap.allocate(mapBytes)) return false;
  volume.allocationMapBytes = mapBytes;
  volume.freeClusterCount = markUsedFatClusters(volume);
  return true;
}

void setClusterLayout(MountedVolume& volume, std::uint32_t sectorsPerCluster, std::uint64_t firstDataSector,
                      std::uint64_t sectors) {
  volume.sectorsPerCluster = sectorsPerCluster;
  volume.bytesPerCluster = sectorsPerCluster * volume.source->sourceBytesPerSector();
  volume.firstDataSector = firstDataSector;
  // Cluster 2 starts at firstDataSector, so cluster c starts at clusterBase + c *
  // sectorsPerCluster.
  volume.clusterBase = firstDataSector - 2 * std::uint64_t{sectorsPerCluster};
  // 100000 sectors with data from 2000 and 8 per cluster give 98000 / 8 + 1 = 12251, the last of
  // 12250 clusters numbered from 2.
  volume.lastCluster = sectors > firstDataSector ? (sectors - firstDataSector) / sectorsPerCluster + 1 : 0;
  volume.lastSector = sectors - 1;
}

// Of two FAT copies the second is read, unless the user named the kind and
// chose the first (the drive settings' "use one of FAT").
bool readsSecondFatCopy(const MountedVolume& volume) {
  const DriveSettings& settings = currentDriveSettings(volume);
  return !userNamesTheKind(settings) || settings.fatCopy != 0;
}

struct Fat32Layout {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t fatSectors = 0;
  bool secondCopy = false;
};

// Where a FAT starting at `fatStart` ends for clusters of `s` sectors: the
// s sectors at its smallest possible end are looked at for a second FAT
// copy or the first folder data.
std::optional<Fat32Layout> fat32LayoutFor(const MountedVolume& volume, std::uint64_t fatStart, std::uint32_t s, std::uint64_t sectors) {
  // e is the count of 4-byte entries per cluster, h the FAT sectors the whole volume would need,
  // and least the size left after two copies. 1000000 sectors of 512 bytes, s 8 and a FAT at 32
  // give e 1024, h 977, and least ceil(998014 / 1024) = 975.
  const std::uint64_t e = std::uint64_t{s} * volume.source->sourceBytesPerSector() / 4;
  const std::uint64_t h = ceilDiv(sectors, e);
  if (sectors <= 2 * h + fatStart) return std::nullopt;
  const std::uint64_t least = ceilDiv(sectors - 2 * h - fatStart, e);
  std::vector<std::uint8_t> sector;
  // The FAT may run up to s - 1 sectors past the least size, so each possible end is tried; unread
  // sectors are passed over.
  for (std::uint32_t i = 0; i < s; ++i) {
    if (!readOneSector(volume, fatStart + least + i, sector)) continue;
    const auto fatSectors = static_cast<std::uint32_t>(std::min<std::uint64_t>(least + i, 0xFFFFFFFF));
    if (isFat32FatStart(sector.data())) return Fat32Layout{s, fatSectors, true};
    if (sector[0] != 0 && isValidFatDirEntry(FatSlot(sector.data(), fatSlotBytes)))
      return Fat32Layout{s, fatSectors, false};
  }
  return std::nullopt;
}

std::optional<Fat32Layout> fat32LayoutAt(const MountedVolume& volume, std::uint64_t fatStart, std::uint64_t sectors) {
  const std::uint32_t overrideBytes = clusterBytesForIndex(currentDriveSettings(volume).clusterSizeIndex);
  // A cluster size set in the drive settings is the only one tried; otherwise sizes from 128
  // sectors down to 1 are tried and the first match wins.
  if (overrideBytes >= volume.source->sourceBytesPerSector())
    return fat32LayoutFor(volume, fatStart, overrideBytes / volume.source->sourceBytesPerSector(), sectors);
  for (std::uint32_t s = 128; s >= 1; s /= 2) {
    if (auto layout = fat32LayoutFor(volume, fatStart, s, sectors)) return layout;
  }
  return std::nullopt;
}

bool applyFat32Layout(MountedVolume& volume, std::uint64_t fatStart, const Fat32Layout& layout, std::uint64_t sectors) {
  // The data follow the last copy, whichever is read.
  const std::uint64_t lastCopy = layout.secondCopy ? fatStart + layout.fatSectors : fatStart;
  const std::uint64_t fatSource = readsSecondFatCopy(volume) ? lastCopy : fatStart;
  // With two copies of 975 sectors from 32 the data start at 1982; with one copy they start at
  // 1007.
  setClusterLayout(volume, layout.sectorsPerCluster, lastCopy + layout.fatSectors, sectors);
  // The buffers must match the new cluster size before isFatRootCandidate reads clusters below.
  if (volume.source->resizeClusterBuffers(volume.bytesPerCluster) != BufferAllocation::allocated) return false;
  volume.rootCluster = 2;
  const std::uint64_t lastCandidate = std::min<std::uint64_t>(lastRootCandidate, volume.lastCluster);
  for (std::uint32_t cluster = 2; cluster <= lastCandidate; ++cluster) {
    if (isFatRootCandidate(volume, cluster) == 1) {
      volume.rootCluster = cluster;
      break;
    }
  }
  volume.rootDirSector = std::uint64_t{volume.rootCluster} * volume.sectorsPerCluster + volume.clusterBase;
  return loadFoundFat(volume, fatSource, layout.fatSectors, 4);
}

std::uint64_t volumeSectorCount(const MountedVolume& volume) {
  if (volume.volumeSectors != noSector) return volume.volumeSectors;
  return volume.lastSector != noSector ? volume.lastSector + 1 : 0;
}

}  // namespace

int mountFat16WithoutBootSector(MountedVolume& volume) {
  const ActivityScope activity{ActivityId::mountFat16WithoutBootSector};
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  const std::uint32_t perCluster = volume.sectorsPerCluster;
  const std::uint64_t sectors = volumeSectorCount(volume);
  const std::uint64_t e = std::uint64_t{sectorBytes} * perCluster / 2;
  if (e == 0 || sectors <= perCluster) return 0;
  const std::uint64_t f = (sectors - perCluster) / e + (sectors % e != 0 ? 1 : 0);
  if (sectors <= 2 * f + 6) return 0;
  // e counts the 2-byte entries per cluster, f the FAT sectors the volume could need, and m the
  // least size. 200000 sectors of 512 bytes, 4 per cluster give e 1024, f 196, m ceil(199602 /
  // 1024) = 195.
  std::uint64_t m = ceilDiv(sectors - 2 * f - 6, e);

  // The second FAT copy begins where entries 0 and 2 hold end marks.
  std::vector<std::uint8_t> sector;
  std::optional<std::uint64_t> secondFat;
  // The first copy follows 1 to 262 sectors and is at least m long, so the second copy is sought
  // from m + 1 to m + 262.
  for (std::uint64_t at = m + fat16SearchFirst; at <= m + fat16SearchLast && at < sectors; ++at) {
    if (readOneSector(volume, at, sector) && isFat16FatStart(sector)) {
      secondFat = at;
      break;
    }
  }
  if (!secondFat) return 0;
  // The root follows the second copy; a FAT larger than the least one
  // shows as zeros up to it.
  // A FAT cannot be larger than the space in front of the second copy, so
  // a blank volume ends the search there instead of at its end.
  while (*secondFat + m < sectors && readOneSector(volume, *secondFat + m, sector) && allZero(sector)) {
    // Each zero sector adds one to m; a second copy at 200 allows m up to 199.
    if (*secondFat < ++m + fat16SearchFirst) return 0;
  }
  // The root must lie on the volume, one reserved sector must remain and m must fit 32 bits.
  if (*secondFat + m >= sectors || *secondFat < m + fat16SearchFirst || m > 0xFFFFFFFF) return 0;
  const std::uint64_t reserved = *secondFat - m;

  // A FAT and map from an earlier attempt are dropped before the new ones are loaded.
  volume.fat = {};
  volume.allocationMap.release();
  volume.rootCluster = 1;
  volume.rootDirSector = 2 * m + reserved;
  // 16384 bytes of root area are 32 sectors of 512 bytes; the data begin behind them.
  setClusterLayout(volume, perCluster, volume.rootDirSector + fat16RootBytes / sectorBytes, sectors);
  const std::uint64_t fatSource = readsSecondFatCopy(volume) ? *secondFat : reserved;
  return loadFoundFat(volume, fatSource, static_cast<std::uint32_t>(m), 2) ? 1 : 0;
}

int mountFat32WithoutBootSector(MountedVolume& volume) {
  const ActivityScope activity{ActivityId::mountFat32WithoutBootSector};
  volume.fat = {};
  volume.allocationMap.release();
  const std::uint64_t sectors = volumeSectorCount(volume);
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (sectors == 0 || sectorBytes == 0) return 0;
  volume.lastSector = sectors - 1;
  std::vector<std::uint8_t> batch(std::size_t{fat32BatchSectors} * sectorBytes);
  for (std::uint32_t b = 0; b < fat32Batches; ++b) {
    const std::uint64_t first = fat32SearchStart + std::uint64_t{b} * fat32BatchSectors;
    if (first >= sectors) break;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(fat32BatchSectors, sectors - first));
    // Sectors the read leaves untouched stay zero, which isFat32FatStart does not accept.
    std::fill(batch.begin(), batch.end(), 0);
    // Only a lost device ends the search; other outcomes go on to the scan.
    if (volume.source->readSectors(first, std::as_writable_bytes(std::span(batch)), count) == ReadOutcome::deviceGone) return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!isFat32FatStart(batch.data() + std::size_t{i} * sectorBytes)) continue;
      // A FAT start without a layout does not end the search; later sectors are still tried.
      if (const auto layout = fat32LayoutAt(volume, first + i, sectors)) {
        return applyFat32Layout(volume, first + i, *layout, sectors) ? 1 : 0;
      }
    }
  }
  return 0;
}

int isFatRootCandidate(const MountedVolume& volume, std::uint32_t cluster) {
  const ActivityScope activity{ActivityId::isFatRootCandidate};
  // At least 128 bytes, so the text test stays in bounds on smaller sectors.
  std::vector<std::uint8_t> sector(std::max<std::size_t>(volume.source->sourceBytesPerSector(), textTestBytes), 0);
  if (readClusterSector(volume, cluster, std::as_writable_bytes(std::span(sector))) != ReadOutcome::read) return 0;
  // A sector with no control byte in its first 128 bytes reads as text and is refused.
  if (!hasControlBytes(sector.data(), textTestBytes)) return 0;
  // ". " opens a subfolder's dot entry, so that cluster is no root.
  if (sector[0] == '.' && sector[1] == ' ') return 0;
  return fatSlotFirstCluster(FatSlot(sector.data(), fatSlotBytes)) <= volume.lastCluster ? 1 : 0;
}

int isFat32BootSector(const MountedVolume& volume, std::uint64_t sector, std::span<const std::uint8_t> bootSector, std::uint32_t& correction) {
  const ActivityScope activity{ActivityId::isFat32BootSector};
  correction = 0;
  if (bootSector.size() < 512 || std::memcmp(bootSector.data() + 82, "FAT32", 5) != 0) return 0;
  // "FAT32" at byte 82 is the FAT32 type field, and byte 14 holds the reserved sector count, so
  // fatSector is where the FAT should begin.
  const std::uint64_t fatSector = sector + loadLittleEndian<std::uint16_t>(bootSector.data() + 14);
  std::vector<std::uint8_t> probe;
  // A FAT found where the boot sector points gives 0, with correction left at 0.
  if (readOneSector(volume, fatSector, probe) && isFat32FatStart(probe.data())) return 0;
  // Otherwise a FAT 2 or 6 sectors earlier sets correction to that distance and gives 1; the
  // fatSector check keeps the subtraction from going below 0.
  for (const std::uint32_t back : {2u, 6u}) {
    if (fatSector < back) continue;
    if (readOneSector(volume, fatSector - back, probe) && isFat32FatStart(probe.data())) {
      correction = back;
      return 1;
    }
  }
  return 0;
}

}  // namespace orvicel
