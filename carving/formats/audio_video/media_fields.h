// Fixed-width fields and four-character codes of media headers. Most media
// formats store their numbers big-endian; each read names its byte order.
// Reads take the bytes and an offset and give 0 for a field that does not
// lie wholly inside them, so a walk never reads past what it was handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvicel::media {

template <typename T>
constexpr T bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width = sizeof(T)) {
  if (offset > bytes.size() || width > bytes.size() - offset) return 0;
  T value = 0;
  for (std::size_t i = 0; i < width; ++i) value = static_cast<T>(value << 8 | bytes[offset + i]);
  return value;
}

template <typename T>
constexpr T littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) return 0;
  T value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | bytes[offset + i]);
  return value;
}

// Whether `text` lies at `offset`, byte for byte.
constexpr bool hasTextAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  if (offset > bytes.size() || text.size() > bytes.size() - offset) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

// A box or atom type of an ISO base media file: each byte an upper-case
// letter, the at sign, a digit, a space, a lower-case letter or 0xA9 (the
// copyright sign that starts QuickTime's text tags).
bool isBoxTypeName(std::span<const std::uint8_t> bytes, std::size_t offset);

// Four printable characters other than \ ` { | } ~, at least two of them
// letters: text where a size was expected.
bool isPlausibleTag4(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace orvicel::media
