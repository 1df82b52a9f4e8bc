/*
 * Reads the volume's allocation bitmap in memory. mapFreeSpace walks it 64 bits at a time,
 * counting free clusters and marking used ones in the allocation map; isClusterFree and
 * freeClustersToScan answer single questions about it. A volume marked damaged counts as having no
 * usable bitmap.
 */
#include "filesystems/free_space/free_space_map.h"

#include <bit>

#include "core/little_endian.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/free_space/scan_percent.h"

namespace orvicel {
namespace {

std::uint64_t firstBitCluster(const MountedVolume& volume) { return fileSystemOf(volume).firstBitmapCluster(); }

bool hasBitmap(const MountedVolume& volume) {
  return volume.allocationBitmap.data() != nullptr && volume.allocationBitmapBytes != 0 &&
         currentDriveSettings(volume).damaged == 0;
}

}  // namespace

std::uint64_t mapFreeSpace(const MountedVolume& volume, AllocationMap& map, const std::atomic<bool>& cancel,
                           FreeSpaceMappingProgress& progress) {
  if (!hasBitmap(volume)) return 0;
  const auto* bitmap = reinterpret_cast<const std::uint8_t*>(volume.allocationBitmap.data());
  const std::uint64_t bits = volume.allocationBitmapBytes * 8;
  const std::uint64_t base = firstBitCluster(volume);
  // The bitmap may hold more bits than the volume has clusters.
  const std::uint64_t clusters = std::min(bits, volume.lastCluster + 1 - std::min(volume.lastCluster + 1, base));
  constexpr std::uint64_t groupBits = 64;
  constexpr std::uint64_t cancelCheckGroups = 1 << 16;
  constexpr std::uint64_t progressGroups = 1'600;  // 102,400 clusters
  const bool tellsProgress = clusters > mappingProgressFromClusters;
  std::uint64_t free = 0;
  std::uint64_t bit = 0;
  // Whole 64-bit words come first: 1000 clusters make 15 groups (960 bits), leaving 40 bits for
  // the tail loop.
  for (std::uint64_t group = 0; bit + groupBits <= clusters; bit += groupBits, ++group) {
    // Cancel is polled once every 65,536 groups, about 4.2 million clusters.
    if (group % cancelCheckGroups == 0 && cancel.load(std::memory_order_relaxed)) return free;
    if (tellsProgress && group % progressGroups == 0) progress.mappingFreeSpace(scanPercent(bit, clusters));
    const std::uint64_t word = loadLittleEndian<std::uint64_t>(bitmap + bit / 8);
    // An all-clear word adds 64 free clusters and an all-set one becomes a single range mark; only
    // mixed words are walked bit by bit.
    if (word == 0) {
      free += groupBits;
    } else if (word == ~std::uint64_t{0}) {
      allocMapMarkRange(map, base + bit, groupBits, clusterUsed);
    } else {
      free += groupBits - static_cast<std::uint64_t>(std::popcount(word));
      // Each pass clears the lowest set bit, whose index countr_zero gives, so the loop runs once
      // per used cluster.
      for (std::uint64_t used = word; used != 0; used &= used - 1)
        allocMapMark(map, base + bit + static_cast<std::uint64_t>(std::countr_zero(used)), clusterUsed);
    }
  }
  for (; bit < clusters; ++bit) {
    if ((bitmap[bit / 8] >> (bit % 8)) & 1) {
      allocMapMark(map, base + bit, clusterUsed);
    } else {
      ++free;
    }
  }
  if (tellsProgress) progress.mappingFreeSpace(100);
  return free;
}

bool isClusterFree(const MountedVolume& volume, std::uint64_t cluster) {
  if (!hasBitmap(volume)) return true;
  const std::uint64_t base = firstBitCluster(volume);
  if (cluster < base) return false;
  const std::uint64_t bit = cluster - base;
  // A cluster past the bitmap's last byte is taken as free.
  if (bit / 8 >= volume.allocationBitmapBytes) return true;
  const auto* bitmap = reinterpret_cast<const std::uint8_t*>(volume.allocationBitmap.data());
  return ((bitmap[bit / 8] >> (bit % 8)) & 1) == 0;
}

std::uint64_t freeClustersToScan(const MountedVolume& volume) {
  if (currentDriveSettings(volume).damaged == 0) return volume.freeClusterCount;
  // Without a cluster size or a known sector count, a damaged volume has nothing to walk.
  if (volume.sectorsPerCluster == 0 || volume.volumeSectors == noSector) return 0;
  return volume.volumeSectors / volume.sectorsPerCluster;
}

}  // namespace orvicel
