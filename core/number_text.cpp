/*
 * Formats numbers into a TextWriter with std::to_chars, which ignores the locale, then upper-cases
 * hex letters and pads or groups the digits itself. formatByteSize picks the largest binary unit
 * not above the value and prints two decimals, dropping an exact ".00". groupThousands and
 * appendGroupedDecimal put a space before every third digit from the right.
 */
#include "core/number_text.h"

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace orvicel {
namespace {

void appendAscii(TextWriter& out, std::string_view text) {
  for (const char c : text) out.put(static_cast<char16_t>(c));
}

void appendUnsigned(TextWriter& out, std::uint64_t value, int base, int minDigits) {
  // 64 binary digits at most; to_chars cannot run out of room.
  std::array<char, 64> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value, base).ptr;
  for (char* c = digits.data(); c != end; ++c) {
    // to_chars writes lower-case letters; they are raised here for the upper-case hex output.
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  }
  const auto count = static_cast<int>(end - digits.data());
  // Zeros go after any sign written by appendDecimal: -5 with minDigits 3 gives "-005".
  for (int pad = minDigits - count; pad > 0; --pad) out.put(u'0');
  appendAscii(out, std::string_view(digits.data(), static_cast<std::size_t>(count)));
}

}  // namespace

void appendDecimal(TextWriter& out, std::int64_t value, int minDigits) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    out.put(u'-');
    // Negating in unsigned arithmetic also covers the most negative int64, whose magnitude 2^63
    // has no int64 form.
    magnitude = 0 - magnitude;
  }
  appendUnsigned(out, magnitude, 10, minDigits);
}

void appendHex(TextWriter& out, std::uint64_t value, int minDigits) { appendUnsigned(out, value, 16, minDigits); }

void appendFixed(TextWriter& out, double value, int decimals) {
  // Room for the largest double in fixed notation (309 digits) and decimals.
  std::array<char, 400> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  // On failure nothing is written.
  if (result.ec != std::errc{}) return;
  appendAscii(out, std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
}

std::size_t formatByteSize(double bytes, std::span<char16_t> out) {
  TextWriter writer(out);
  constexpr double kilo = 1024.0;
  // Values below 1024 print as whole bytes: 512 gives "512 B".
  if (bytes < kilo) {
    appendFixed(writer, bytes, 0);
    writer.append(u" B");
    return writer.length();
  }
  struct Unit {
    double size;
    std::u16string_view name;
  };
  static constexpr std::array<Unit, 4> units{{
      {kilo * kilo * kilo * kilo, u"TB"}, {kilo * kilo * kilo, u"GB"}, {kilo * kilo, u"MB"}, {kilo, u"KB"}}};
  Unit unit = units.back();
  // Units run largest first, so the first that fits wins: 1536 bytes passes TB, GB and MB, takes
  // KB, and prints "1.50 KB".
  for (const Unit& candidate : units) {
    if (bytes >= candidate.size) {
      unit = candidate;
      break;
    }
  }
  std::array<char16_t, 400> number{};
  TextWriter numberWriter(number);
  appendFixed(numberWriter, bytes / unit.size, 2);
  std::u16string_view digits(number.data(), numberWriter.length());
  // Only an exact ".00" is dropped: 2097152 bytes gives "2 MB", while 1.5 MB keeps "1.50 MB".
  if (digits.ends_with(u".00")) digits.remove_suffix(3);
  writer.append(digits);
  writer.put(u' ');
  writer.append(unit.name);
  return writer.length();
}

std::size_t groupThousands(std::u16string_view digits, std::span<char16_t> out) {
  TextWriter writer(out);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes before each digit whose count of remaining digits is a multiple of three:
    // "1234" gives "1 234".
    if (i > 0 && (digits.size() - i) % 3 == 0) writer.put(u' ');
    writer.put(digits[i]);
  }
  return writer.length();
}

void appendGroupedDecimal(TextWriter& out, std::uint64_t value) {
  // Twenty digits hold the largest uint64; the grouped buffer of 27 leaves room for its six
  // spaces.
  std::array<char16_t, 20> digits{};
  std::size_t first = digits.size();
  // The do-while writes one digit even for zero.
  do {
    digits[--first] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::array<char16_t, 27> grouped{};
  const std::size_t length = groupThousands({digits.data() + first, digits.size() - first}, grouped);
  out.append({grouped.data(), length});
}

}  // namespace orvicel
