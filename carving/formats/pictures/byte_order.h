// Multi-byte values inside a span, in either byte order. A value that does
// not lie wholly inside the span reads as 0, so a parser that checked too
// little reads nothing outside its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace orvicel {

template <typename T>
constexpr T bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  static_assert(std::is_unsigned_v<T>);
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return 0;
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value << 8 | bytes[offset + i]);
  return value;
}

template <typename T>
constexpr T littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  static_assert(std::is_unsigned_v<T>);
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return 0;
  T value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | bytes[offset + i]);
  return value;
}

template <typename T>
constexpr T orderedAt(std::span<const std::uint8_t> bytes, std::size_t offset, bool bigEndian) {
  return bigEndian ? bigEndianAt<T>(bytes, offset) : littleEndianAt<T>(bytes, offset);
}

// Whether `text` lies at `offset`.
constexpr bool bytesAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  if (offset > bytes.size() || bytes.size() - offset < text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

}  // namespace orvicel
