/*
 * Sends the store's allocations through a replaceable pair of function pointers, each held in an
 * atomic. setStoreAllocator returns the old pair so that a test can put it back.
 */
#include "core/store_memory.h"

#include <atomic>
#include <cstdlib>
#include <limits>

namespace orvicel {
namespace {

void* libcReallocate(void* block, std::size_t size) { return std::realloc(block, size); }
void libcRelease(void* block) { std::free(block); }

std::atomic<void* (*)(void*, std::size_t)> reallocateFunction{libcReallocate};
std::atomic<void (*)(void*)> releaseFunction{libcRelease};

}  // namespace

StoreAllocator setStoreAllocator(StoreAllocator allocator) {
  return {reallocateFunction.exchange(allocator.reallocate), releaseFunction.exchange(allocator.release)};
}

void* storeReallocate(void* block, std::uint64_t size) {
  // A size of 0 returns null without calling the allocator, so the block is neither freed nor
  // moved.
  if (size == 0 || size > std::numeric_limits<std::size_t>::max()) return nullptr;
  return reallocateFunction.load()(block, static_cast<std::size_t>(size));
}

void storeRelease(void* block) {
  if (block != nullptr) releaseFunction.load()(block);
}

}  // namespace orvicel
