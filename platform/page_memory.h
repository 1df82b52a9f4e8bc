// Whole pages straight from the system's virtual-memory allocator, never the
// heap: big I/O buffers that raw devices accept (page-aligned) and that do not
// fragment the heap.
#pragma once

#include <cstddef>
#include <span>

namespace orvicel::platform {

std::size_t pageSize();

class PageMemory {
 public:
  // Committed, writable and zero-filled; the size is rounded up to whole
  // pages. Empty when the system has no room or bytes is 0.
  static PageMemory allocate(std::size_t bytes);
  // As allocate, for a buffer that large uncached reads go through: where
  // the system has huge pages (Linux), it is aligned to them and asks for
  // them, so a read into it reaches the device as a few contiguous segments
  // instead of one per page (many devices take no more than a few hundred
  // segments per request, which splits a read of a few MiB into several).
  // The size may then be rounded up to whole huge pages.
  static PageMemory allocateForTransfers(std::size_t bytes);

  PageMemory() = default;
  PageMemory(PageMemory&& other) noexcept;
  PageMemory& operator=(PageMemory&& other) noexcept;
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;
  ~PageMemory();

  bool empty() const { return data_ == nullptr; }
  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<std::byte> bytes() const { return {data_, size_}; }

 private:
  PageMemory(std::byte* data, std::size_t size) : data_(data), size_(size) {}

  // Implemented per system.
  static std::byte* mapPages(std::size_t bytes);
  // Whole pages in, the size mapTransferPages maps for them out.
  static std::size_t transferPagesSize(std::size_t bytes);
  static std::byte* mapTransferPages(std::size_t bytes);
  static void unmapPages(std::byte* data, std::size_t bytes);

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace orvicel::platform
