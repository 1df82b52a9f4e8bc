// Where the store gets its memory: list buffers, name chunks, the allocation
// map and the rebuild index. One replaceable allocator, so that tests can make
// any allocation fail and check that nothing is lost when one does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvicel {

struct StoreAllocator {
  // As std::realloc: null block allocates, failure returns null and keeps the block.
  void* (*reallocate)(void* block, std::size_t size);
  void (*release)(void* block);
};

// Installs an allocator (the C library's by default); returns the one it replaces.
StoreAllocator setStoreAllocator(StoreAllocator allocator);

// Sizes are 64-bit; one that does not fit this build's address space fails
// like any other allocation.
void* storeReallocate(void* block, std::uint64_t size);
void storeRelease(void* block);

}  // namespace orvicel
