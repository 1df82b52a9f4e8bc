/*
 * Marker finders: findByte and its two wrappers search with memchr, and findJpegEnd uses the
 * shared pattern scanner.
 */
#include "tests/support/byte_finders.h"

#include <cstring>

#include "filesystems/search/pattern_scan.h"

namespace orvicel {

std::int64_t findByte(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t value) {
  if (length == 0) {
    return -1;
  }
  const void* found = std::memchr(buffer, value, length);
  // Offset plus one: the '!' at offset 2 of "ab!" gives 3.
  return found == nullptr ? -1 : static_cast<const std::uint8_t*>(found) - buffer + 1;
}

std::int64_t findCtrlZ(const std::uint8_t* buffer, std::uint32_t length) { return findByte(buffer, length, 0x1A); }

std::int64_t findExclamation(const std::uint8_t* buffer, std::uint32_t length) {
  return findByte(buffer, length, '!');
}

std::int64_t findJpegEnd(const std::uint8_t* buffer, std::uint32_t length) {
  // Fewer than two bytes cannot hold the two-byte marker, and length - 1 below would wrap at 0.
  if (length < 2) {
    return -1;
  }
  constexpr scan::PatternEnds endOfImage{2, {0xFF, 0xFF}, {0xD9, 0xD9}};
  return scan::plusOne(scan::findFirstMatch(buffer, 0, length - 1, endOfImage, [](std::size_t) { return true; }));
}

}  // namespace orvicel
