/*
 * Byte helpers: a copy that allows overlap, and a search that jumps to each occurrence of the
 * pattern's first byte with memchr.
 */
#include "tests/support/bytes.h"

#include <cstring>

namespace orvicel {

void copyBackward(void* destination, const void* source, std::size_t n) {
  // For n == 0 memmove is not called, so null pointers with a zero count never reach it.
  if (n != 0) std::memmove(destination, source, n);
}

std::int64_t findBytes(std::span<const std::uint8_t> data, std::span<const std::uint8_t> pattern) {
  if (pattern.empty() || data.size() <= pattern.size()) return -1;
  const std::size_t lastStart = data.size() - pattern.size() - 1;
  const std::uint8_t* cursor = data.data();
  // end is data.size() - pattern.size(): with 5 bytes and a 2-byte pattern, starts 0 to 2 are
  // tried, so memcmp never reads past the data.
  const std::uint8_t* const end = data.data() + lastStart + 1;
  while (cursor < end) {
    const auto* first = static_cast<const std::uint8_t*>(std::memchr(cursor, pattern[0], static_cast<std::size_t>(end - cursor)));
    if (first == nullptr) break;
    if (std::memcmp(first, pattern.data(), pattern.size()) == 0) return first - data.data();
    cursor = first + 1;
  }
  return -1;
}

}  // namespace orvicel
