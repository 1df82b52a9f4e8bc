// Fuzzes the routines that decode text fields from files the user or a
// damaged disk supplies: hexadecimal byte strings, octal header numbers and
// the 8-bit and UTF-16 field copies, each into a buffer of an input-chosen
// size (a heap block of exactly that size, so that the address sanitizer sees
// a write past it). Results must agree with simple restatements of the
// field formats.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/hex_text.h"
#include "core/text_copy.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

void checkHexText(std::u16string_view text, std::size_t capacity) {
  std::vector<std::uint8_t> out(capacity);
  const auto count = hexTextToBytes(text, out);
  // The digits end at the text's end or a NUL where a pair begins.
  std::size_t digits = 0;
  while (digits < text.size() && !(text[digits] == u'\0' && digits % 2 == 0)) ++digits;
  bool valid = digits % 2 == 0 && digits / 2 <= capacity;
  for (std::size_t i = 0; i < digits; ++i) valid = valid && isHexDigit(text[i]);
  check(count.has_value() == valid);
  if (!count) return;
  check(*count == digits / 2);
  std::vector<char16_t> hex(digits + 1);
  check(bytesToHex(std::span(out.data(), *count), hex) == digits);
  for (std::size_t i = 0; i < digits; ++i) {
    const char16_t given = text[i] >= u'a' ? static_cast<char16_t>(text[i] - u'a' + u'A') : text[i];
    check(hex[i] == given);
  }
}

void checkOctal(std::string_view field) {
  const std::string_view digits = field.substr(0, field.find('\0'));
  std::uint64_t expected = 0;
  if (digits.find_first_not_of("01234567") == std::string_view::npos && !digits.empty()) {
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), expected, 8);
    if (result.ec != std::errc{}) expected = 0;
  }
  check(parseOctal64(field) == expected);
}

template <typename Out, typename Source>
void checkCopy(std::size_t (*copy)(Source, std::span<Out>), Source source, std::size_t capacity) {
  std::vector<Out> out(capacity);
  const std::size_t written = copy(source, out);
  if (capacity == 0) {
    check(written == 0);
    return;
  }
  check(written < capacity && written <= source.size() && out[written] == Out{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t capacity = data[0] % 40;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);
  // Hexadecimal texts mostly of digits, so that valid ones occur; high bytes
  // give NULs and other control characters.
  static constexpr std::u16string_view digits = u"0123456789abcdefABCDEF";
  std::u16string hexText;
  for (std::size_t i = 1; i < size; ++i) {
    hexText += data[i] < 0xF0 ? digits[data[i] % digits.size()] : static_cast<char16_t>(data[i] & 0x0F);
  }
  checkHexText(hexText, capacity);
  checkHexText(units, capacity);
  checkOctal(bytes);

  for (auto copy : {narrowToWide, narrowToWideUntilDot, narrowToWideUntilSlash, narrowToWideUntilDoubleSpace,
                    narrowToWideUntilControl}) {
    checkCopy(copy, bytes, capacity);
  }
  checkCopy(copyTrimmedBytes, bytes, capacity);
  checkCopy(copyWideDropTrailingSpace, std::u16string_view(units), capacity);
  checkCopy(wideToNarrow, std::u16string_view(units), capacity);
  return 0;
}
