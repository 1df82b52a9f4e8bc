#include "platform/page_memory.h"

#include <limits>
#include <utility>

namespace orvicel::platform {

PageMemory PageMemory::allocate(std::size_t bytes) {
  const std::size_t page = pageSize();
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - (page - 1)) return {};
  const std::size_t rounded = (bytes + page - 1) / page * page;
  std::byte* pages = mapPages(rounded);
  return pages ? PageMemory(pages, rounded) : PageMemory();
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
