#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace orvicel::platform {

namespace {

constexpr std::size_t hugePageBytes = std::size_t{2} << 20;

}  // namespace

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::byte* PageMemory::mapPages(std::size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<std::byte*>(pages);
}

std::size_t PageMemory::transferPagesSize(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Half a huge page or more is worth a whole one: the kernel backs only
  // whole, aligned huge pages of a mapping.
  if (bytes >= hugePageBytes / 2 && bytes <= SIZE_MAX - hugePageBytes) {
    return (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
  }
#endif
  return bytes;
}

std::byte* PageMemory::mapTransferPages(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes % hugePageBytes == 0 && bytes <= SIZE_MAX - hugePageBytes) {
    // Map a huge page more than asked, keep the aligned part and give back
    // the rest.
    void* mapped = mmap(nullptr, bytes + hugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto* start = static_cast<std::byte*>(mapped);
    const std::size_t lead = (hugePageBytes - reinterpret_cast<std::uintptr_t>(start) % hugePageBytes) % hugePageBytes;
    if (lead > 0) munmap(start, lead);
    munmap(start + lead + bytes, hugePageBytes - lead);
    // Only a wish: without huge pages the buffer still works, as small pages.
    madvise(start + lead, bytes, MADV_HUGEPAGE);
    return start + lead;
  }
#endif
  return mapPages(bytes);
}

void PageMemory::unmapPages(std::byte* data, std::size_t bytes) { munmap(data, bytes); }

}  // namespace orvicel::platform
