/*
 * Classifies bytes and UTF-16 units by one rule: a value is text when it is 0x20 or above, TAB, LF
 * or CR.
 */
#include "filesystems/search/text_tests.h"

#include <cstddef>

namespace orvicel {
namespace {

constexpr bool isTextControl(unsigned value) { return value == '\t' || value == '\n' || value == '\r'; }

constexpr bool isPlainUnit(unsigned value) { return value >= 0x20 || isTextControl(value); }

// The byte count adds one restriction, so 0x85 passes isPlainUnit but stops countTextBytes.
constexpr bool isCountedTextByte(std::uint8_t value) { return isPlainUnit(value) && (value < 0x80 || value > 0xA0); }

}  // namespace

bool isPlainText(const std::uint8_t* buffer, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!isPlainUnit(buffer[i])) {
      return false;
    }
  }
  return true;
}

std::uint32_t countTextBytes(const std::uint8_t* buffer, std::uint32_t length) {
  std::uint32_t count = 0;
  while (count < length && isCountedTextByte(buffer[count])) {
    ++count;
  }
  return count;
}

std::uint32_t countTextUnits(const std::uint8_t* buffer, std::uint32_t units) {
  std::uint32_t count = 0;
  while (count < units) {
    const std::size_t offset = std::size_t{count} * 2;
    // The unit is built low byte first: 0x0A 0x00 gives LF, while 0x00 0x0A gives 0x0A00, which is
    // also text.
    if (!isPlainUnit(buffer[offset] | (buffer[offset + 1] << 8u))) {
      break;
    }
    ++count;
  }
  return count;
}

}  // namespace orvicel
