/*
 * Turns row numbers and bytes into the text the hex view draws. It works out how many rows a size
 * needs and how many valid bytes each row holds. It also builds the zero-padded offset column and
 * the fixed-width hex and character columns.
 */
#include "app/hex_view/hex_rows.h"

#include <algorithm>

#include "core/windows1250.h"

namespace orvicel {

namespace {

constexpr char16_t hexDigits[] = u"0123456789ABCDEF";
constexpr std::size_t offsetDigits = 10;

}  // namespace

std::uint64_t hexRowCount(std::uint64_t size) { return size / hexRowBytes + (size % hexRowBytes != 0 ? 1 : 0); }

std::uint32_t hexRowValidBytes(std::uint64_t size, std::uint64_t row) {
  const std::uint64_t fullRows = size / hexRowBytes;
  if (row < fullRows) return hexRowBytes;
  // Example: a 40-byte entry has 2 full rows, so row 2 holds 8 bytes and row 3 holds none.
  if (row == fullRows) return static_cast<std::uint32_t>(size % hexRowBytes);
  return 0;
}

std::u16string hexOffsetText(std::uint64_t offset) {
  std::u16string text;
  // Digits come out lowest first, are padded with zeros to ten, then reversed. An offset that
  // needs more than ten digits keeps all of them.
  do {
    text.push_back(hexDigits[offset & 0xF]);
    offset >>= 4;
  } while (offset != 0);
  if (text.size() < offsetDigits) text.append(offsetDigits - text.size(), u'0');
  std::reverse(text.begin(), text.end());
  return text;
}

std::u16string hexRowText(std::span<const std::byte> bytes) {
  const std::size_t valid = std::min<std::size_t>(bytes.size(), hexRowBytes);
  std::u16string text;
  text.reserve(3 * hexRowBytes + 3 + hexRowBytes);
  for (std::size_t i = 0; i < hexRowBytes; ++i) {
    // Two spaces before the ninth byte and one elsewhere, so the hex part is always 48 characters
    // wide: 32 digits and 16 spaces.
    if (i != 0) text.append(i == hexRowBytes / 2 ? u"  " : u" ");
    if (i < valid) {
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      text.push_back(hexDigits[byte >> 4]);
      text.push_back(hexDigits[byte & 0xF]);
    } else {
      // A missing byte takes two spaces, so a short last row lines up with the full rows.
      text.append(u"  ");
    }
  }
  text.append(u"   ");
  for (std::size_t i = 0; i < hexRowBytes; ++i) {
    text.push_back(i < valid ? hexViewCharacter(static_cast<std::uint8_t>(bytes[i])) : u' ');
  }
  return text;
}

char16_t hexViewCharacter(std::uint8_t byte) {
  if (byte < 0x20 || (byte >= 0x80 && byte <= 0x9F)) return u'.';
  return widenWindows1250(byte);
}

}  // namespace orvicel
