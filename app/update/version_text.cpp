/*
 * Parses dotted decimal versions and orders them by their numbers, so leading zeros and trailing
 * zero parts never make two texts differ.
 */
#include "app/update/version_text.h"

#include <algorithm>

namespace orvicel {

std::optional<Version> Version::parse(std::string_view text) {
  Version version;
  std::size_t position = 0;
  while (true) {
    std::uint32_t number = 0;
    std::size_t digits = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
      // Nine digits keep the number below 10^9, within 32 bits, so the running total never wraps.
      if (++digits > maxVersionPartDigits) return std::nullopt;
      number = number * 10 + static_cast<std::uint32_t>(text[position] - '0');
      ++position;
    }
    // An empty part ("", "5.", "5..1") is refused, and so is a ninth part; the count is checked
    // before the push, so parts_ never grows past maxVersionParts.
    if (digits == 0 || version.parts_.size() == maxVersionParts) return std::nullopt;
    version.parts_.push_back(number);
    if (position == text.size()) return version;
    if (text[position] != '.') return std::nullopt;
    ++position;
  }
}

std::strong_ordering Version::operator<=>(const Version& other) const {
  const std::size_t count = std::max(parts_.size(), other.parts_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t mine = i < parts_.size() ? parts_[i] : 0;
    const std::uint32_t theirs = i < other.parts_.size() ? other.parts_[i] : 0;
    if (mine != theirs) return mine <=> theirs;
  }
  return std::strong_ordering::equal;
}

}  // namespace orvicel
