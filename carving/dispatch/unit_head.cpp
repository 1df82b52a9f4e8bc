/*
 * Looks for a lower-case word in a unit's head or in any byte run, ignoring ASCII case. The head
 * form narrows the search window so it ends at the head's end, and gives false when the offset
 * lies past the head.
 */
#include "carving/dispatch/unit_head.h"

#include <algorithm>

namespace orvicel {

namespace {

std::uint8_t lowerAscii(std::uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte; }

}  // namespace

bool headContainsNoCase(RawUnitHead head, std::size_t offset, std::size_t length, std::string_view word) {
  if (offset > head.size()) return false;
  return containsNoCase(std::span<const std::uint8_t>(head).subspan(offset, std::min(length, head.size() - offset)), word);
}

bool containsNoCase(std::span<const std::uint8_t> area, std::string_view word) {
  // std::search matches an empty word at the very start, so an empty word is turned down here
  // instead.
  if (word.empty()) return false;
  const auto match = std::search(area.begin(), area.end(), word.begin(), word.end(),
                                 [](std::uint8_t byte, char letter) { return lowerAscii(byte) == static_cast<std::uint8_t>(letter); });
  return match != area.end();
}

}  // namespace orvicel
