#include "filesystems/exfat/exfat_structure_search.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "core/little_endian.h"
#include "disk/disk_events.h"
#include "disk/disk_source.h"
#include "disk/drive_settings.h"
#include "disk/mounted_volume.h"
#include "disk/sector_buffers.h"
#include "filesystems/exfat/bitmap_cluster_marking.h"
#include "filesystems/exfat/exfat_boot_sector.h"
#include "filesystems/exfat/exfat_entries.h"
#include "filesystems/exfat/exfat_volume_checks.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

using platform::PageMemory;

// Where formatters put the FAT: searched from sector 512 on, 33 batches of
// 1 MiB.
constexpr std::uint64_t firstSearchedSector = 512;
constexpr int searchBatches = 33;
constexpr std::size_t batchBytes = 1024 * 1024;
// The cluster heap starts on a 1 MiB boundary (in 512-byte sectors).
constexpr std::uint64_t heapAlignmentSectors = 2048;
// The compressed up-case table every formatter writes, between the bitmap
// and the root folder.
constexpr std::uint64_t usualUpcaseTableBytes = 5836;
constexpr std::uint32_t largestClusterSectors = 65536;
constexpr std::uint64_t maxVolumeClusters = 0xFFFFFFF5;  // cluster numbers stay below the FAT's marks
// Tables are read this many sectors at a time.
constexpr std::uint64_t tableChunkSectors = 2048;

struct Layout {
  std::uint64_t fatSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint64_t heapSector = 0;
  std::uint64_t clusterCount = 0;
  std::uint32_t rootCluster = 0;
};

const std::uint8_t* asBytes(const PageMemory& memory, std::size_t offset = 0) {
  return reinterpret_cast<const std::uint8_t*>(memory.data()) + offset;
}

bool isFatStart(const std::uint8_t* sector) {
  return loadLittleEndian<std::uint32_t>(sector) == exfat::fatMediaEntry &&
         loadLittleEndian<std::uint32_t>(sector + 4) == exfat::fatEndOfChain;
}

// The root folder's own entries place the bitmap at cluster 2, the up-case
// table right after it and the root right after that; with the wrong
// cluster size they do not add up.
bool rootMatchesLayout(const std::uint8_t* sector, std::uint32_t root, std::uint64_t clusterBytes) {
  const std::uint8_t* bitmap = sector + exfat::slotBytes;
  const std::uint8_t* upcase = sector + 2 * exfat::slotBytes;
  const std::uint64_t bitmapBytes = loadLittleEndian<std::uint64_t>(bitmap + exfat::tableDataLength);
  const std::uint64_t upcaseBytes = loadLittleEndian<std::uint64_t>(upcase + exfat::tableDataLength);
  const std::uint64_t upcaseCluster = loadLittleEndian<std::uint32_t>(upcase + exfat::tableFirstCluster);
  return loadLittleEndian<std::uint32_t>(bitmap + exfat::tableFirstCluster) == 2 && bitmapBytes != 0 &&
         upcaseBytes != 0 && upcaseCluster == 2 + ceilDiv(bitmapBytes, clusterBytes) &&
         root == upcaseCluster + ceilDiv(upcaseBytes, clusterBytes);
}

class Search {
 public:
  Search(MountedVolume& volume, std::uint64_t sectors, std::uint32_t sectorBytes)
      : volume_(volume), sectors_(sectors), sectorBytes_(sectorBytes) {
    const auto boot = parseExfatBootSector(volume.bootSector);
    if (boot) known_ = boot;
    sector_ = PageMemory::allocate(sectorBytes);
  }

  // The layout with a FAT starting at `fatSector` and clusters of
  // `perCluster` sectors whose root folder is where it should be.
  std::optional<Layout> layoutFor(std::uint64_t fatSector, std::uint32_t perCluster) {
    const std::uint64_t clusterBytes = std::uint64_t{perCluster} * sectorBytes_;
    const std::uint64_t estimate = sectors_ / perCluster;
    if (estimate == 0 || estimate > maxVolumeClusters || sector_.empty()) return std::nullopt;
    const std::uint64_t fatSectors = ceilDiv((estimate + 2) * 4, sectorBytes_);
    const std::uint64_t heap = ceilDiv(fatSector + fatSectors, heapAlignmentSectors) * heapAlignmentSectors;
    if (heap >= sectors_) return std::nullopt;
    std::uint64_t clusters = (sectors_ - heap) / perCluster;
    if (known_ && known_->sectorsPerCluster == perCluster) clusters = known_->clusterCount;
    if (clusters == 0) return std::nullopt;
    const std::uint64_t bitmapClusters = ceilDiv(ceilDiv(clusters, 8), clusterBytes);
    std::vector<std::uint64_t> roots = {2 + bitmapClusters + ceilDiv(usualUpcaseTableBytes, clusterBytes)};
    if (roots.front() != 3 + bitmapClusters) roots.push_back(3 + bitmapClusters);
    for (const std::uint64_t root : roots) {
      const std::uint64_t rootSector = heap + (root - 2) * perCluster;
      if (rootSector >= sectors_ || volume_.source->readSectors(rootSector, sector_.bytes(), 1) != ReadOutcome::read) continue;
      if (!startsExfatRoot(sector_.bytes()) ||
          !rootMatchesLayout(asBytes(sector_), static_cast<std::uint32_t>(root), clusterBytes)) {
        continue;
      }
      // The bitmap the root names bounds the clusters of a volume larger
      // than the one formatted.
      const std::uint64_t bitmapBytes =
          loadLittleEndian<std::uint64_t>(asBytes(sector_, exfat::slotBytes) + exfat::tableDataLength);
      clusters = std::min(clusters, bitmapBytes * 8);
      return Layout{fatSector, perCluster, heap, clusters, static_cast<std::uint32_t>(root)};
    }
    return std::nullopt;
  }

  bool apply(const Layout& layout) {
    MountedVolume& v = volume_;
    const std::uint32_t perCluster = layout.sectorsPerCluster;
    const std::uint64_t lastCluster = layout.clusterCount + 1;
    const std::uint64_t fatSectors =
        std::min(ceilDiv((lastCluster + 1) * 4, sectorBytes_), layout.heapSector - layout.fatSector);
    const std::uint64_t fatBytes = fatSectors * sectorBytes_;
    if (fatBytes > std::numeric_limits<std::uint32_t>::max()) return false;
    if (volume_.source->resizeClusterBuffers(perCluster * sectorBytes_) != BufferAllocation::allocated) return false;
    v.sectorsPerCluster = perCluster;
    v.bytesPerCluster = perCluster * sectorBytes_;
    v.lastCluster = lastCluster;
    v.firstDataSector = layout.heapSector;
    v.clusterBase = layout.heapSector - 2 * std::uint64_t{perCluster};
    v.rootCluster = layout.rootCluster;
    v.rootDirSector = layout.heapSector + (layout.rootCluster - 2) * std::uint64_t{perCluster};
    if (!readTable(layout.fatSector, fatSectors, v.fat)) return false;
    v.fatBytes = static_cast<std::uint32_t>(fatBytes);
    v.fatEntries = v.fatBytes / 4;
    // The bitmap of cluster 2 on, in whole sectors: the buffer holds all
    // that is read into it.
    const std::uint64_t bitmapBytes = ceilDiv(layout.clusterCount, 8);
    if (!readTable(layout.heapSector, ceilDiv(bitmapBytes, sectorBytes_), v.allocationBitmap)) return false;
    v.allocationBitmapBytes = bitmapBytes;
    return fillAllocationMapFromBitmap(v);
  }

  // False only when the user ended a device wait.
  bool readBatch(std::uint64_t first, std::uint64_t count, PageMemory& into) {
    return volume_.source->readSectors(first, into.bytes().first(static_cast<std::size_t>(count * sectorBytes_)),
                       static_cast<std::uint32_t>(count)) != ReadOutcome::deviceGone;
  }

 private:
  // Reads `count` sectors from `first` into fresh memory, chunk by chunk;
  // unreadable chunks stay zeros. False when the memory cannot be had or
  // the user ended a device wait.
  bool readTable(std::uint64_t first, std::uint64_t count, PageMemory& into) {
    if (count == 0 || count * sectorBytes_ > std::numeric_limits<std::size_t>::max()) return false;
    into = PageMemory::allocate(static_cast<std::size_t>(count * sectorBytes_));
    if (into.empty()) {
      volume_.source->diskEvents().allocationFailed(DiskAllocationFailure::volumeTables);
      return false;
    }
    for (std::uint64_t done = 0; done < count;) {
      const std::uint64_t chunk = std::min(count - done, tableChunkSectors);
      const std::span<std::byte> target =
          into.bytes().subspan(static_cast<std::size_t>(done * sectorBytes_), static_cast<std::size_t>(chunk * sectorBytes_));
      if (volume_.source->readSectors(first + done, target, static_cast<std::uint32_t>(chunk)) == ReadOutcome::deviceGone) return false;
      done += chunk;
    }
    return true;
  }

  MountedVolume& volume_;
  std::uint64_t sectors_;
  std::uint32_t sectorBytes_;
  std::optional<ExfatBootGeometry> known_;
  PageMemory sector_;
};

// The cluster sizes to try, in sectors: the user's when the drive's
// settings name one, else from the largest down.
std::vector<std::uint32_t> candidateClusterSizes(const MountedVolume& volume, std::uint32_t sectorBytes) {
  const DriveSettings& settings = currentDriveSettings(volume);
  const std::uint32_t chosen = settings.overrideFileSystem != 0 ? clusterBytesForIndex(settings.clusterSizeIndex) : 0;
  if (chosen >= sectorBytes) return {chosen / sectorBytes};
  std::vector<std::uint32_t> sizes;
  for (std::uint32_t perCluster = largestClusterSectors; perCluster >= 1; perCluster /= 2) sizes.push_back(perCluster);
  return sizes;
}

}  // namespace

int mountExfatWithoutBootSector(MountedVolume& volume) {
  const ActivityScope activity{ActivityId::mountExfatWithoutBootSector};
  releaseVolumeTables(volume);
  const std::uint64_t sectors = volume.volumeSectors;
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (sectors == noSector || sectors == 0 || sectorBytes == 0 || batchBytes % sectorBytes != 0) return 0;
  volume.lastSector = sectors - 1;

  Search search(volume, sectors, sectorBytes);
  const std::vector<std::uint32_t> sizes = candidateClusterSizes(volume, sectorBytes);
  const std::uint64_t batchSectors = batchBytes / sectorBytes;
  PageMemory batch = PageMemory::allocate(batchBytes);
  if (batch.empty()) return 0;
  for (int b = 0; b < searchBatches; ++b) {
    const std::uint64_t first = firstSearchedSector + b * batchSectors;
    if (first >= sectors) break;
    const std::uint64_t count = std::min(batchSectors, sectors - first);
    if (!search.readBatch(first, count, batch)) return 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!isFatStart(asBytes(batch, static_cast<std::size_t>(i * sectorBytes)))) continue;
      for (const std::uint32_t perCluster : sizes) {
        const auto layout = search.layoutFor(first + i, perCluster);
        if (!layout) continue;
        if (!search.apply(*layout)) return 0;
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace orvicel
