/*
 * Manages a DiskSource's buffers, all taken through takePages, which uses the replaceable
 * allocator or the system's pages. allocSectorBuffers fills a fresh SectorBuffers and moves it in
 * only when every allocation succeeded; resizeClusterBuffers replaces the three cluster-sized
 * buffers together, and freeSectorBuffers resets them all. An allocation failure is reported
 * through diskEvents and leaves the current buffers as they were.
 */
#include "disk/sector_buffers.h"

#include <algorithm>
#include <utility>

#include "core/activity_table.h"
#include "disk/disk_events.h"
#include "disk/disk_source.h"

namespace orvicel {
namespace {

platform::PageMemory systemPages(std::size_t bytes) { return platform::PageMemory::allocate(bytes); }

}  // namespace

// With no allocator set, pages come from the system.
platform::PageMemory DiskSource::takePages(std::size_t bytes) const {
  return allocator_ ? allocator_(bytes) : systemPages(bytes);
}

// Returns the previous allocator so that the caller can put it back.
PageAllocator DiskSource::setSectorBufferAllocator(PageAllocator replacement) {
  return std::exchange(allocator_, replacement);
}

BufferAllocation DiskSource::allocSectorBuffers() {
  const ActivityScope activity{ActivityId::allocSectorBuffers};
  // Allocates into `target`; false when the allocator came back empty.
  auto take = [this](platform::PageMemory& target, std::size_t bytes) {
    target = takePages(bytes);
    return !target.empty();
  };
  SectorBuffers fresh;
  // Each ok && stops further allocations after the first failure; nothing is moved into buffers_
  // then.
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
    return BufferAllocation::failed;
  }
  // The sizes start at 1 MiB for generalIo and a 2 MiB chunk, while sector and secondCluster hold
  // 2.25 MiB.
  fresh.generalIoBytes = generalIoBufferBytes;
  fresh.chunkBytes = initialChunkBytes;
  *buffers_ = std::move(fresh);
  return BufferAllocation::allocated;
}

std::size_t DiskSource::readChunkBytes() const {
  // A zero chunk size, as after freeSectorBuffers, falls back to 2 MiB.
  return buffers_->chunkBytes != 0 ? buffers_->chunkBytes : initialChunkBytes;
}

void DiskSource::freeSectorBuffers() {
  const ActivityScope activity{ActivityId::freeSectorBuffers};
  *buffers_ = SectorBuffers{};
}

BufferAllocation DiskSource::resizeClusterBuffers(std::uint32_t bytesPerCluster) {
  const ActivityScope activity{ActivityId::resizeClusterBuffers};
  SectorBuffers& buffers = *buffers_;
  // The cluster size, but never below 1 MiB: a 64 KiB cluster gives 1 MiB, a 4 MiB cluster gives 4
  // MiB.
  const std::size_t wanted = std::max<std::size_t>(bytesPerCluster, generalIoBufferBytes);
  // Already the wanted size: nothing to do. A cluster that fits in 1 MiB
  // shrinks the start-up's 2.25 MiB chunk to 1 MiB, as the scans expect
  // chunks of whole clusters.
  if (buffers.generalIoBytes == wanted && buffers.chunkBytes == wanted && !buffers.generalIo.empty() &&
      !buffers.sector.empty() && !buffers.secondCluster.empty()) {
    return BufferAllocation::allocated;
  }
  // All three or none: a failure keeps the old buffers usable.
  platform::PageMemory generalIo = takePages(wanted);
  // Each buffer is taken only when the one before it was obtained.
  platform::PageMemory sector = generalIo.empty() ? platform::PageMemory{} : takePages(wanted);
  platform::PageMemory secondCluster = sector.empty() ? platform::PageMemory{} : takePages(wanted);
  if (secondCluster.empty()) {
    diskEvents().allocationFailed(DiskAllocationFailure::sectorBuffers);
    return BufferAllocation::failed;
  }
  // The old buffers are replaced only once all three new ones exist.
  buffers.generalIo = std::move(generalIo);
  buffers.sector = std::move(sector);
  buffers.secondCluster = std::move(secondCluster);
  buffers.generalIoBytes = wanted;
  buffers.chunkBytes = wanted;
  return BufferAllocation::allocated;
}

}  // namespace orvicel
