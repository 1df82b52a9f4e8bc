/*
 * Tests whether the byte at offset 36 holds file number 1; a unit too short to reach that byte
 * fails.
 */
#include "carving/formats/documents/database_pages.h"

namespace orvicel {

namespace {

constexpr std::size_t fileNumberOffset = 36;
constexpr std::uint8_t primaryFile = 1;

}  // namespace

bool isMdfPage(std::span<const std::uint8_t> unit) {
  return unit.size() > fileNumberOffset && unit[fileNumberOffset] == primaryFile;
}

}  // namespace orvicel
