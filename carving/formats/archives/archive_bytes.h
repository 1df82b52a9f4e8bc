// Bounds-checked reads of the bytes an archive analyser has been handed: a
// field that does not lie wholly inside the bytes reads as absent, never past
// them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/little_endian.h"

namespace orvicel::archive_bytes {

using Bytes = std::span<const std::uint8_t>;

inline bool holds(Bytes bytes, std::size_t offset, std::size_t length) {
  return offset <= bytes.size() && length <= bytes.size() - offset;
}

// The little-endian field at `offset`, or 0 when it is not wholly readable.
template <typename T>
T le(Bytes bytes, std::size_t offset) {
  return holds(bytes, offset, sizeof(T)) ? loadLittleEndian<T>(bytes.data() + offset) : T{0};
}

inline std::string_view text(Bytes bytes, std::size_t offset, std::size_t length) {
  if (offset > bytes.size()) return {};
  length = std::min(length, bytes.size() - offset);
  return {reinterpret_cast<const char*>(bytes.data() + offset), length};
}

inline bool startsWith(Bytes bytes, std::size_t offset, std::string_view expected) {
  return holds(bytes, offset, expected.size()) && text(bytes, offset, expected.size()) == expected;
}

// Offset (from `from`) of the first `needle` that lies wholly inside the
// `window` bytes from `from` and inside the readable bytes.
inline std::optional<std::size_t> findWithin(Bytes bytes, std::size_t from, std::size_t window,
                                             std::string_view needle) {
  const std::size_t at = text(bytes, from, window).find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

inline bool containsWithin(Bytes bytes, std::size_t from, std::size_t window, std::string_view needle) {
  return findWithin(bytes, from, window, needle).has_value();
}

inline std::uint64_t roundUp(std::uint64_t value, std::uint64_t multiple) {
  const std::uint64_t rest = value % multiple;
  return rest == 0 ? value : value + (multiple - rest);
}

}  // namespace orvicel::archive_bytes
