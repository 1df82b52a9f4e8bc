/*
 * Hex and octal text conversions: bytes to upper-case hex digits, hex text back to bytes, and an
 * octal field to a number.
 */
#include "tests/support/hex_text.h"

#include "core/text_writer.h"

namespace orvicel {
namespace {

std::optional<std::uint8_t> hexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return static_cast<std::uint8_t>(c - u'0');
  if (c >= u'A' && c <= u'F') return static_cast<std::uint8_t>(c - u'A' + 10);
  if (c >= u'a' && c <= u'f') return static_cast<std::uint8_t>(c - u'a' + 10);
  return std::nullopt;
}

}  // namespace

std::size_t bytesToHex(std::span<const std::uint8_t> bytes, std::span<char16_t> out) {
  static constexpr std::u16string_view digits = u"0123456789ABCDEF";
  TextWriter writer(out);
  // Two digits per byte, high nibble first: 0x3C gives "3C".
  for (const std::uint8_t byte : bytes) {
    writer.put(digits[byte >> 4]);
    writer.put(digits[byte & 0x0F]);
  }
  return writer.length();
}

std::optional<std::size_t> hexTextToBytes(std::u16string_view text, std::span<std::uint8_t> out) {
  std::size_t count = 0;
  // Stops at the end of the text or at a NUL and reads two digits per pass; an odd digit count, a
  // full output or a non-hex digit gives nullopt, so "0aF" fails after writing 0x0A.
  for (std::size_t i = 0; i < text.size() && text[i] != u'\0'; i += 2) {
    if (i + 1 >= text.size() || count == out.size()) return std::nullopt;
    const auto high = hexDigitValue(text[i]);
    const auto low = hexDigitValue(text[i + 1]);
    if (!high || !low) return std::nullopt;
    out[count++] = static_cast<std::uint8_t>(*high << 4 | *low);
  }
  return count;
}

std::uint64_t parseOctal64(std::string_view field) {
  std::uint64_t value = 0;
  for (const char c : field) {
    if (c == '\0') break;
    // Stops at a NUL; any other non-octal character makes the result 0, so "17" gives 15 and "19"
    // gives 0.
    if (c < '0' || c > '7') return 0;
    // Shifting left by three would lose high bits, so a value too large for 64 bits gives 0.
    if (value > (UINT64_MAX >> 3)) return 0;
    value = value << 3 | static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace orvicel
