/*
 * Answers allocation questions from the volume's NTFS cluster bitmap, where a clear bit means a
 * free cluster. bitmapOf gives the bitmap to use, or none on a damaged drive. ntfsClusterUse reads
 * one bit. ntfsFreeClusterPercent walks a run list and counts clear bits with countClearBits.
 */
#include "filesystems/ntfs/cluster_status.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/activity_table.h"
#include "core/little_endian.h"
#include "disk/drive_settings.h"
#include "filesystems/ntfs/data_runs.h"

namespace orvicel {
namespace {

// The bitmap to ask; none on a drive marked damaged, whose bitmap is not
// trusted.
std::span<const std::uint8_t> bitmapOf(const MountedVolume& volume) {
  if (currentDriveSettings(volume).damaged != 0) return {};
  // Bounded by both the stated bitmap size and the bytes actually held.
  const auto size = std::min<std::uint64_t>(volume.allocationBitmapBytes, volume.allocationBitmap.size());
  return {reinterpret_cast<const std::uint8_t*>(volume.allocationBitmap.data()), static_cast<std::size_t>(size)};
}

bool bitClear(std::span<const std::uint8_t> bitmap, std::uint64_t cluster) {
  return (bitmap[static_cast<std::size_t>(cluster / 8)] >> (cluster % 8) & 1) == 0;
}

// Clear bits of [first, first + count), all inside the bitmap: whole 64-bit
// words where the clusters are aligned to them, bit by bit elsewhere.
std::uint64_t countClearBits(std::span<const std::uint8_t> bitmap, std::uint64_t first, std::uint64_t count) {
  std::uint64_t clear = 0;
  std::uint64_t cluster = first;
  const std::uint64_t end = first + count;
  while (cluster < end) {
    // Counts whole words only when aligned: first 60 with count 100 counts clusters 60 to 63
    // singly, 64 to 127 as one word, and 128 to 159 singly.
    if (cluster % 64 == 0 && end - cluster >= 64) {
      const std::uint64_t word = loadLittleEndian<std::uint64_t>(bitmap.data() + cluster / 8);
      clear += 64 - static_cast<std::uint64_t>(std::popcount(word));
      cluster += 64;
    } else {
      clear += bitClear(bitmap, cluster) ? 1 : 0;
      ++cluster;
    }
  }
  return clear;
}

}  // namespace

ClusterUse ntfsClusterUse(const MountedVolume& volume, std::uint64_t cluster) {
  const ActivityScope activity{ActivityId::ntfsIsClusterFree};
  const auto bitmap = bitmapOf(volume);
  // Also unknown whenever the bitmap is empty, since every cluster then lies past it.
  if (cluster / 8 >= bitmap.size()) return ClusterUse::unknown;
  return bitClear(bitmap, cluster) ? ClusterUse::free : ClusterUse::used;
}

std::uint32_t ntfsFreeClusterPercent(const MountedVolume& volume, std::span<const std::uint8_t> runList) {
  const ActivityScope activity{ActivityId::ntfsFreeClusterPercent};
  const auto bitmap = bitmapOf(volume);
  if (bitmap.empty()) return freePercentUnknown;
  const std::uint64_t bitmapClusters = std::uint64_t{bitmap.size()} * 8;
  DataRunReader reader(runList);
  DataRun run;
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  while (reader.next(run)) {
    if (run.sparse) continue;
    // The total saturates instead of wrapping. Runs or parts of runs past the bitmap add to the
    // total but never to free, so they count as in use.
    total = run.length > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                            : total + run.length;
    if (run.lcn >= bitmapClusters) continue;
    free += countClearBits(bitmap, run.lcn, std::min(run.length, bitmapClusters - run.lcn));
  }
  // 50 free of 200 clusters gives 25; a run list with no non-sparse clusters gives 0.
  if (total == 0) return 0;
  // free <= total, and free x 100 fits below 2^57 clusters.
  if (free > std::numeric_limits<std::uint64_t>::max() / 100) return static_cast<std::uint32_t>(free / (total / 100));
  return static_cast<std::uint32_t>(free * 100 / total);
}

}  // namespace orvicel
