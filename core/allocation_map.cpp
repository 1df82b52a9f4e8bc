/*
 * Keeps one nibble of state per cluster in a single block from the store's allocator. allocate
 * frees the old block, then zeroes the new one. The mark functions only OR bits in, so no mark
 * ever clears a state. Each access is a relaxed atomic_ref on one byte and is checked against
 * byteSize_. A cluster beyond the map reads 0 and is never marked.
 */
#include "core/allocation_map.h"

#include <atomic>
#include <cstring>

#include "core/activity_table.h"
#include "core/list_allocation_failures.h"
#include "core/store_memory.h"

namespace orvicel {
namespace {

// Odd clusters take the high nibble: cluster 5 is byte 2, shifted by 4.
unsigned nibbleShift(std::uint64_t cluster) { return (cluster & 1) != 0 ? 4 : 0; }

}  // namespace

AllocationMap::~AllocationMap() { release(); }

int AllocationMap::allocate(std::uint64_t byteSize) {
  // Freeing first means a failed allocation leaves no map at all, not the old one.
  release();
  data_ = static_cast<std::uint8_t*>(storeReallocate(nullptr, byteSize));
  if (data_ == nullptr) {
    reportListAllocationFailure(AllocationFailure::allocating);
    return 0;
  }
  std::memset(data_, 0, static_cast<std::size_t>(byteSize));
  byteSize_ = byteSize;
  return 1;
}

void AllocationMap::release() {
  storeRelease(data_);
  data_ = nullptr;
  byteSize_ = 0;
}

std::uint8_t allocMapGet(const AllocationMap& map, std::uint64_t cluster) {
  const ActivityScope activity{ActivityId::allocMapGet};
  const std::uint64_t index = cluster / 2;
  if (index >= map.byteSize_) return 0;
  const std::uint8_t byte = std::atomic_ref<std::uint8_t>(map.data_[index]).load(std::memory_order_relaxed);
  return (byte >> nibbleShift(cluster)) & 0x0F;
}

void allocMapMark(AllocationMap& map, std::uint64_t cluster, std::uint8_t state) {
  const ActivityScope activity{ActivityId::allocMapMark};
  const std::uint64_t index = cluster / 2;
  if (index >= map.byteSize_) return;
  std::atomic_ref<std::uint8_t> byte(map.data_[index]);
  const auto marked = static_cast<std::uint8_t>((state & 0x0F) << nibbleShift(cluster));
  // The load and the store are separate steps, not one atomic OR. A mark is lost to no one only
  // because a single thread writes the map.
  byte.store(byte.load(std::memory_order_relaxed) | marked, std::memory_order_relaxed);
}

void allocMapMarkRange(AllocationMap& map, std::uint64_t firstCluster, std::uint64_t count, std::uint8_t state) {
  const ActivityScope activity{ActivityId::allocMapMark};
  std::uint64_t cluster = firstCluster;
  const std::uint64_t end = firstCluster + count;
  // An odd first cluster has its byte to itself, so the loop below starts on a byte boundary. For
  // first 3 and count 4: cluster 3 is marked here, byte 2 covers clusters 4 and 5, and cluster 6
  // is marked after the loop.
  if (cluster < end && cluster % 2 != 0) allocMapMark(map, cluster++, state);
  const auto both = static_cast<std::uint8_t>((state & 0x0F) | (state & 0x0F) << 4);
  for (; end - cluster >= 2 && cluster / 2 < map.byteSize_; cluster += 2) {
    std::atomic_ref<std::uint8_t> byte(map.data_[cluster / 2]);
    byte.store(byte.load(std::memory_order_relaxed) | both, std::memory_order_relaxed);
  }
  if (cluster < end) allocMapMark(map, cluster, state);
}

}  // namespace orvicel
