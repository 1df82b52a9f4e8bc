/*
 * Turns a size past max_size or a failed allocation into false, never an exception.
 */
#include "filesystems/filedata/byte_buffer.h"

#include <new>

namespace orvicel {

bool allocateExactly(std::vector<std::byte>& memory, std::uint64_t size) {
  memory.clear();
  // Also keeps the size_t cast below from truncating a 64-bit size.
  if (size > memory.max_size()) return false;
  try {
    memory.assign(static_cast<std::size_t>(size), std::byte{0});
  } catch (const std::bad_alloc&) {
    memory.clear();
    return false;
  }
  return true;
}

}  // namespace orvicel
