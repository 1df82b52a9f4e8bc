#include "disk/sector_buffers.h"

#include <algorithm>
#include <utility>

#include "core/activity_table.h"
#include "disk/disk_events.h"

namespace orvicel {
namespace {

platform::PageMemory systemPages(std::size_t bytes) { return platform::PageMemory::allocate(bytes); }

PageAllocator& allocator() {
  static PageAllocator current = systemPages;
  return current;
}

// Allocates into `target`; false when the allocator came back empty.
bool take(platform::PageMemory& target, std::size_t bytes) {
  target = allocator()(bytes);
  return !target.empty();
}

}  // namespace

SectorBuffers& sectorBuffers() {
  static SectorBuffers buffers;
  return buffers;
}

PageAllocator setSectorBufferAllocator(PageAllocator replacement) {
  return std::exchange(allocator(), replacement ? replacement : systemPages);
}

int allocSectorBuffers() {
  const ActivityScope activity{ActivityId::allocSectorBuffers};
  SectorBuffers fresh;
  bool ok = take(fresh.bootProbe, bootProbeBufferBytes);
  for (auto& buffer : fresh.partition) ok = ok && take(buffer, partitionBufferBytes);
  ok = ok && take(fresh.firstSector, firstSectorBufferBytes);
  ok = ok && take(fresh.ntfsProbe, ntfsProbeBufferBytes);
  for (auto& buffer : fresh.recordWork) ok = ok && take(buffer, recordWorkBufferBytes);
  ok = ok && take(fresh.generalIo, generalIoBufferBytes);
  ok = ok && take(fresh.sector, largeBufferBytes);
  ok = ok && take(fresh.secondCluster, largeBufferBytes);
  ok = ok && take(fresh.hexView, largeBufferBytes);
  ok = ok && take(fresh.thumbnail, largeBufferBytes);
  ok = ok && take(fresh.hoverPreview, largeBufferBytes);
  ok = ok && take(fresh.recovery, largeBufferBytes);
  ok = ok && take(fresh.searchMatcher, largeBufferBytes);
  if (!ok) {
    diskEvents().allocationFailed(DiskAllocationFailure::sectorBuffers);
    return 0;
  }
  fresh.generalIoBytes = generalIoBufferBytes;
  fresh.chunkBytes = initialChunkBytes;
  sectorBuffers() = std::move(fresh);
  return 1;
}

void freeSectorBuffers() {
  const ActivityScope activity{ActivityId::freeSectorBuffers};
  sectorBuffers() = SectorBuffers{};
}

int resizeClusterBuffers(std::uint32_t bytesPerCluster) {
  const ActivityScope activity{ActivityId::resizeClusterBuffers};
  SectorBuffers& buffers = sectorBuffers();
  const std::size_t wanted = std::max<std::size_t>(bytesPerCluster, generalIoBufferBytes);
  // Already the wanted size: nothing to do. A cluster that fits in 1 MiB
  // shrinks the start-up's 2.25 MiB chunk to 1 MiB, as the scans expect
  // chunks of whole clusters.
  if (buffers.generalIoBytes == wanted && buffers.chunkBytes == wanted && !buffers.generalIo.empty() &&
      !buffers.sector.empty() && !buffers.secondCluster.empty()) {
    return 1;
  }
  // All three or none: a failure keeps the old buffers usable.
  platform::PageMemory generalIo;
  platform::PageMemory sector;
  platform::PageMemory secondCluster;
  if (!take(generalIo, wanted) || !take(sector, wanted) || !take(secondCluster, wanted)) {
    diskEvents().allocationFailed(DiskAllocationFailure::sectorBuffers);
    return 0;
  }
  buffers.generalIo = std::move(generalIo);
  buffers.sector = std::move(sector);
  buffers.secondCluster = std::move(secondCluster);
  buffers.generalIoBytes = wanted;
  buffers.chunkBytes = wanted;
  return 1;
}

}  // namespace orvicel
