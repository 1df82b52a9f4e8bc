/*
 * Turns an allocation bitmap into the volume's allocation map, which holds one nibble per cluster,
 * and counts the free clusters. fillAllocationMapFromBitmap allocates the map, clamps the bitmap
 * to its loaded buffer and stores the count. markUsedBitmapClusters does the walk: whole 64-bit
 * words first, then the leftover bits one by one. Marks are ORed in, so nothing is cleared.
 */
#include "filesystems/exfat/bitmap_cluster_marking.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

constexpr std::uint64_t firstBitmapCluster = 2;
constexpr std::uint64_t clustersPerWord = 64;
constexpr std::size_t mapBytesPerWord = clustersPerWord / 2;

// Two bitmap bits, the clusters of one map byte, as that byte's nibbles.
constexpr std::array<std::uint8_t, 4> usedNibblePair = {0x00, clusterUsed, clusterUsed << 4,
                                                        clusterUsed | clusterUsed << 4};

// The map holds cluster n in byte n / 2. Bitmap words start at even
// clusters (2 + 64k), so each word owns 32 whole map bytes.
void markMixedWord(std::uint8_t* mapBytes, std::uint64_t word) {
  for (std::size_t pair = 0; pair < mapBytesPerWord; ++pair) {
    // Bits 2p and 2p+1 pick the pair for map byte p: the lower bit marks the even cluster in the
    // low nibble, the higher bit the odd cluster in the high nibble.
    mapBytes[pair] |= usedNibblePair[(word >> (2 * pair)) & 3];
  }
}

void markUsedCluster(std::span<std::uint8_t> map, std::uint64_t cluster) {
  map[static_cast<std::size_t>(cluster / 2)] |= static_cast<std::uint8_t>(clusterUsed << ((cluster & 1) * 4));
}

}  // namespace

std::uint64_t markUsedBitmapClusters(MountedVolume& volume, std::span<const std::uint8_t> bitmap) {
  const ActivityScope activity{ActivityId::markUsedBitmapClusters};
  // Below cluster 2 there is nothing to mark, and the subtraction below would wrap.
  if (volume.lastCluster < firstBitmapCluster) return 0;
  const std::span<std::uint8_t> map = volume.allocationMap.bytes();
  const std::uint64_t mapClusters = map.size() * std::uint64_t{2};
  const std::uint64_t markable = mapClusters > firstBitmapCluster ? mapClusters - firstBitmapCluster : 0;
  // With lastCluster 201 and a 20-byte bitmap: 200 clusters, 160 described, 40 free before the
  // walk, two whole words, then bits 128 to 159 singly.
  const std::uint64_t clusters = std::min(volume.lastCluster - firstBitmapCluster + 1, markable);
  const std::uint64_t described = std::min(clusters, bitmap.size() * std::uint64_t{8});

  std::uint64_t freeClusters = clusters - described;
  const std::uint64_t words = described / clustersPerWord;
  for (std::uint64_t w = 0; w < words; ++w) {
    const std::uint64_t word = loadLittleEndian<std::uint64_t>(bitmap.data() + w * 8);
    // Word w starts at cluster 2 + 64w, which is map byte 1 + 32w: word 1 starts at byte 33.
    std::uint8_t* mapBytes = map.data() + (firstBitmapCluster + w * clustersPerWord) / 2;
    if (word == 0) {
      freeClusters += clustersPerWord;
    } else if (word == ~std::uint64_t{0}) {
      for (std::size_t b = 0; b < mapBytesPerWord; ++b) mapBytes[b] |= usedNibblePair[3];
    } else {
      markMixedWord(mapBytes, word);
      freeClusters += clustersPerWord - static_cast<std::uint64_t>(std::popcount(word));
    }
  }
  for (std::uint64_t bit = words * clustersPerWord; bit < described; ++bit) {
    if ((bitmap[static_cast<std::size_t>(bit / 8)] >> (bit % 8) & 1) != 0) {
      markUsedCluster(map, bit + firstBitmapCluster);
    } else {
      ++freeClusters;
    }
  }
  return freeClusters;
}

bool fillAllocationMapFromBitmap(MountedVolume& volume) {
  // For lastCluster 1001, the 1002 clusters need 501 bytes; one more is allocated.
  const std::uint64_t mapBytes = (volume.lastCluster + 1) / 2 + 1;
  if (!volume.allocationMap.allocate(mapBytes)) return false;
  volume.allocationMapBytes = mapBytes;
  // Clamping to the buffer keeps a declared length longer than what was loaded from reaching past
  // it.
  const std::uint64_t bitmapBytes = std::min<std::uint64_t>(volume.allocationBitmapBytes, volume.allocationBitmap.size());
  const std::span<const std::uint8_t> bitmap(reinterpret_cast<const std::uint8_t*>(volume.allocationBitmap.data()),
                                             static_cast<std::size_t>(bitmapBytes));
  const std::uint64_t freeClusters = markUsedBitmapClusters(volume, bitmap);
  // The count is capped to fit the 32-bit field.
  volume.freeClusterCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(freeClusters, 0xFFFFFFFF));
  return true;
}

}  // namespace orvicel
