#include "filesystems/fat/fat_cluster_marking.h"

#include <algorithm>
#include <limits>
#include <span>

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

// The raw FAT value of a cluster below the entry count, for the kinds with
// fixed-width entries; FAT12 packs two entries in three bytes.
std::uint32_t fat12Entry(const std::uint8_t* table, std::uint64_t cluster) {
  const std::uint16_t pair = loadLittleEndian<std::uint16_t>(table + cluster * 3 / 2);
  return (cluster & 1) != 0 ? pair >> 4 : pair & 0x0FFFu;
}

template <typename EntryOf>
std::uint64_t markClusters(std::span<std::uint8_t> map, std::uint64_t first, std::uint64_t last, EntryOf entryOf) {
  std::uint64_t used = 0;
  for (std::uint64_t cluster = first; cluster <= last; ++cluster) {
    if (entryOf(cluster) == 0) continue;
    map[static_cast<std::size_t>(cluster / 2)] |= static_cast<std::uint8_t>(clusterUsed << ((cluster & 1) * 4));
    ++used;
  }
  return used;
}

}  // namespace

std::uint32_t markUsedFatClusters(MountedVolume& volume) {
  const ActivityScope activity{ActivityId::markUsedFatClusters};
  if (volume.lastCluster < 2) return 0;
  const std::span<std::uint8_t> map = volume.allocationMap.bytes();
  // Clusters the map has room for, and those the FAT has entries for.
  const std::uint64_t mapLast = std::min<std::uint64_t>(volume.lastCluster, map.size() * 2 - (map.empty() ? 0 : 1));
  std::uint64_t entryLast = 0;
  if (!volume.fat.empty() && volume.fatEntries > 0) {
    entryLast = std::min<std::uint64_t>(mapLast, volume.fatEntries - 1);
    if (volume.fsKind == FsKind::fat12) {
      // The last entry's two bytes must lie within the table.
      while (entryLast >= 2 && entryLast * 3 / 2 + 1 >= volume.fatBytes) --entryLast;
    }
  }
  const auto* table = reinterpret_cast<const std::uint8_t*>(volume.fat.data());
  std::uint64_t used = 0;
  if (entryLast >= 2) {
    switch (volume.fsKind) {
      case FsKind::fat12:
        used = markClusters(map, 2, entryLast, [&](std::uint64_t c) { return fat12Entry(table, c); });
        break;
      case FsKind::fat16:
        used = markClusters(map, 2, entryLast, [&](std::uint64_t c) {
          return std::uint32_t{loadLittleEndian<std::uint16_t>(table + c * 2)};
        });
        break;
      case FsKind::fat32:
        used = markClusters(map, 2, entryLast, [&](std::uint64_t c) {
          return loadLittleEndian<std::uint32_t>(table + c * 4) & 0x0FFFFFFFu;
        });
        break;
      default:
        break;
    }
  }
  const std::uint64_t freeClusters = volume.lastCluster - 1 - used;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(freeClusters, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace orvicel
