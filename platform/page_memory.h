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
  static void unmapPages(std::byte* data, std::size_t bytes);

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace orvicel::platform
