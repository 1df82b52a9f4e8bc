// Fixed-width fields and byte runs inside a span of a file's bytes, in
// either byte order. A field that does not lie wholly inside the span reads
// as 0 (a run as absent), so a parser that checked too little still reads
// nothing outside what it was handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace orvicel {

// `width` bytes (at most sizeof(T)) most significant first.
template <typename T>
constexpr T bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width = sizeof(T)) {
  static_assert(std::is_unsigned_v<T>);
  if (offset > bytes.size() || width > bytes.size() - offset) return 0;
  T value = 0;
  for (std::size_t i = 0; i < width; ++i) value = static_cast<T>(value << 8 | bytes[offset + i]);
  return value;
}

template <typename T>
constexpr T littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  static_assert(std::is_unsigned_v<T>);
  if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) return 0;
  T value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | bytes[offset + i]);
  return value;
}

template <typename T>
constexpr T orderedAt(std::span<const std::uint8_t> bytes, std::size_t offset, bool bigEndian) {
  return bigEndian ? bigEndianAt<T>(bytes, offset) : littleEndianAt<T>(bytes, offset);
}

// Whether `text` lies at `offset`, byte for byte.
constexpr bool hasTextAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  if (offset > bytes.size() || text.size() > bytes.size() - offset) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

}  // namespace orvicel
