/*
 * Turns raw file bytes into UTF-16 text according to any byte-order mark, and turns text into
 * UTF-16LE bytes with a mark for writing.
 */
#include "app/config/text_file_encoding.h"

#include <cstdint>
#include <string_view>

#include "core/windows1250.h"
#include "platform/utf.h"

namespace orvicel {
namespace {

// A buffer shorter than the mark never matches, so a one-byte file falls through to windows-1250.
bool startsWith(std::span<const std::byte> bytes, std::initializer_list<std::uint8_t> mark) {
  if (bytes.size() < mark.size()) return false;
  std::size_t i = 0;
  for (const std::uint8_t b : mark) {
    if (std::to_integer<std::uint8_t>(bytes[i++]) != b) return false;
  }
  return true;
}

// Pairs bytes into units in the given order. size / 2 drops an odd trailing byte, so 5 bytes after
// the mark give 2 units.
std::u16string decodeUtf16(std::span<const std::byte> bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto first = std::to_integer<std::uint16_t>(bytes[2 * i]);
    const auto second = std::to_integer<std::uint16_t>(bytes[2 * i + 1]);
    text[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return text;
}

}  // namespace

std::u16string decodeTextFile(std::span<const std::byte> bytes) {
  // The mark is removed before decoding, so it never ends up at the start of the first line.
  if (startsWith(bytes, {0xFF, 0xFE})) return decodeUtf16(bytes.subspan(2), false);
  if (startsWith(bytes, {0xFE, 0xFF})) return decodeUtf16(bytes.subspan(2), true);
  if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
    const auto utf8 = bytes.subspan(3);
    return platform::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
  }
  // Without a mark each byte maps to exactly one unit, so the text has as many units as the file
  // has bytes.
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = widenWindows1250(std::to_integer<std::uint8_t>(bytes[i]));
  return text;
}

std::vector<std::byte> encodeUtf16LeWithBom(std::u16string_view text) {
  std::vector<std::byte> bytes;
  bytes.reserve(2 + 2 * text.size());
  bytes.push_back(std::byte{0xFF});
  bytes.push_back(std::byte{0xFE});
  for (const char16_t c : text) {
    // Low byte first, so U+0141 is written as 41 01.
    bytes.push_back(static_cast<std::byte>(c & 0xFF));
    bytes.push_back(static_cast<std::byte>(c >> 8));
  }
  return bytes;
}

}  // namespace orvicel
