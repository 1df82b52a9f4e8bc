/*
 * Hands out page-rounded mappings. allocate rounds up to whole pages and maps them.
 * allocateForTransfers also lets transferPagesSize enlarge the size. Any failure yields an empty
 * object. A move leaves the source empty, and the owner unmaps with the size it recorded.
 */
#include "platform/page_memory.h"

#include <limits>
#include <utility>

namespace orvicel::platform {

namespace {

// 0 when `bytes` is 0 or no whole number of pages can hold it.
std::size_t wholePages(std::size_t bytes) {
  const std::size_t page = pageSize();
  // Guards the rounding below against wrapping, for example a request near SIZE_MAX with 4096-byte
  // pages.
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - (page - 1)) return 0;
  // With 4096-byte pages, 5000 bytes rounds up to 8192.
  return (bytes + page - 1) / page * page;
}

}  // namespace

PageMemory PageMemory::allocate(std::size_t bytes) {
  const std::size_t rounded = wholePages(bytes);
  std::byte* pages = rounded ? mapPages(rounded) : nullptr;
  return pages ? PageMemory(pages, rounded) : PageMemory();
}

PageMemory PageMemory::allocateForTransfers(std::size_t bytes) {
  const std::size_t pages = wholePages(bytes);
  const std::size_t rounded = pages ? transferPagesSize(pages) : 0;
  std::byte* mapped = rounded ? mapTransferPages(rounded) : nullptr;
  return mapped ? PageMemory(mapped, rounded) : PageMemory();
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept {
  if (this != &other) {
    if (data_) unmapPages(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PageMemory::~PageMemory() {
  if (data_) unmapPages(data_, size_);
}

}  // namespace orvicel::platform
