// The byte searches of the text tests and name extractors over spans: a
// case-insensitive search gives the offset of the first match, a
// case-sensitive one needs at least one byte after its match.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "filesystems/search/pattern_search.h"

namespace orvicel {

inline std::uint32_t searchLength(std::size_t size) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

inline std::int64_t findWord(std::span<const std::uint8_t> bytes, std::string_view word) {
  return findNoCase(bytes.data(), searchLength(bytes.size()), reinterpret_cast<const std::uint8_t*>(word.data()),
                    searchLength(word.size()));
}

inline bool hasWord(std::span<const std::uint8_t> bytes, std::string_view word) { return findWord(bytes, word) >= 0; }

inline bool hasExactWord(std::span<const std::uint8_t> bytes, std::string_view word) {
  return searchBytes(bytes.data(), searchLength(bytes.size()), reinterpret_cast<const std::uint8_t*>(word.data()),
                     searchLength(word.size())) >= 0;
}

// The bytes at `offset` are exactly `expected`.
inline bool bytesAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view expected) {
  return offset <= bytes.size() && expected.size() <= bytes.size() - offset &&
         std::equal(expected.begin(), expected.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char wanted, std::uint8_t byte) { return static_cast<std::uint8_t>(wanted) == byte; });
}

inline bool beginsWith(std::span<const std::uint8_t> bytes, std::string_view expected) {
  return bytesAt(bytes, 0, expected);
}

// Serialised JSON: an object whose first member name or line follows its brace.
inline bool beginsJsonObject(std::span<const std::uint8_t> bytes) {
  return beginsWith(bytes, "{\"") || beginsWith(bytes, "{\n");
}

}  // namespace orvicel
