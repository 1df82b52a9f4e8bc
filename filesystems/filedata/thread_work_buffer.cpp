#include "filesystems/filedata/thread_work_buffer.h"

#include "platform/page_memory.h"

namespace orvicel {

std::span<std::byte> threadWorkBuffer(std::size_t bytes) {
  thread_local platform::PageMemory buffer;
  if (bytes == 0) return {};
  if (buffer.size() < bytes) {
    buffer = platform::PageMemory();  // the old pages go back before the new ones are taken
    buffer = platform::PageMemory::allocate(bytes);
    if (buffer.empty()) return {};
  }
  return buffer.bytes().first(bytes);
}

}  // namespace orvicel
