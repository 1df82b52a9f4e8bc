/*
 * Gives committed read-write pages straight from VirtualAlloc; transfer buffers use the same
 * ordinary pages and size.
 */
#include "platform/page_memory.h"

#include <windows.h>

namespace orvicel::platform {

std::size_t pageSize() {
  // Asked of the system once; later calls return the kept value.
  static const std::size_t size = [] {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return static_cast<std::size_t>(system.dwPageSize);
  }();
  return size;
}

std::byte* PageMemory::mapPages(std::size_t bytes) {
  return static_cast<std::byte*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

// Large pages need a privilege the program does not ask for.
std::size_t PageMemory::transferPagesSize(std::size_t bytes) { return bytes; }
std::byte* PageMemory::mapTransferPages(std::size_t bytes) { return mapPages(bytes); }

// MEM_RELEASE requires size 0 and frees the whole allocation, so the size argument is unused.
void PageMemory::unmapPages(std::byte* data, std::size_t) { VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace orvicel::platform
