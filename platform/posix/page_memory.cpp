#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace orvicel::platform {

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::byte* PageMemory::mapPages(std::size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<std::byte*>(pages);
}

void PageMemory::unmapPages(std::byte* data, std::size_t bytes) { munmap(data, bytes); }

}  // namespace orvicel::platform
