/*
 * Reads and writes typed values through IniDocument. Each read fetches a non-empty value through
 * presentValue, parses it with the local number helpers or unescapes it, and assigns the
 * destination only on success. Each write formats into a small buffer and hands the text to
 * setValue. leadingDigits does the digit scanning for both parseInteger and parseHex: it stops at
 * the first unit that is not a digit of the base and refuses magnitudes above 32 bits.
 */
#include "app/config/ini_values.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/blank_text.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

// This is the largest magnitude a number may reach while its digits are read; going beyond it
// fails the whole number.
constexpr std::uint64_t maxMagnitude = 0xFFFFFFFF;

// A digit not below the base is rejected, so letters count only in base 16, and '8' in base 8
// gives nothing.
std::optional<unsigned> digitValue(char16_t c, unsigned base) {
  unsigned digit = 0;
  if (c >= u'0' && c <= u'9') {
    digit = c - u'0';
  } else if (c >= u'a' && c <= u'f') {
    digit = c - u'a' + 10;
  } else if (c >= u'A' && c <= u'F') {
    digit = c - u'A' + 10;
  } else {
    return std::nullopt;
  }
  if (digit >= base) return std::nullopt;
  return digit;
}

// The digits at the start of the text in the base, up to the first that is
// not one; nothing without a digit or beyond 32 bits.
std::optional<std::uint64_t> leadingDigits(std::u16string_view text, unsigned base) {
  std::uint64_t magnitude = 0;
  std::size_t used = 0;
  for (; used < text.size(); ++used) {
    const auto digit = digitValue(text[used], base);
    if (!digit) break;
    magnitude = magnitude * base + *digit;
    // The check runs after each digit, so the 64-bit magnitude is at most 0xFFFFFFFF * 16 + 15 and
    // never overflows.
    if (magnitude > maxMagnitude) return std::nullopt;
  }
  if (used == 0) return std::nullopt;
  return magnitude;
}

// A hex digit must follow "0x", so "0x" alone is no prefix: parseInteger then reads it as octal 0,
// and parseHex reads it as 0.
bool startsWithHexPrefix(std::u16string_view text) {
  return text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && digitValue(text[2], 16);
}

// "%i": a decimal number must fit a signed 32-bit integer; a hexadecimal or
// octal one may use all 32 bits (0xFFFFFFFF is -1), as C's own reading wraps.
std::optional<std::int32_t> parseInteger(std::u16string_view text) {
  // Blanks are skipped only before the sign. In "- 5" no digit follows the sign, so it reads as
  // nothing.
  text = trimmedFront(text, isProfileBlank);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  std::optional<std::uint64_t> magnitude;
  bool decimal = false;
  if (startsWithHexPrefix(text)) {
    magnitude = leadingDigits(text.substr(2), 16);
  } else if (!text.empty() && text.front() == u'0') {
    magnitude = leadingDigits(text, 8);
  } else {
    magnitude = leadingDigits(text, 10);
    decimal = true;
  }
  if (!magnitude) return std::nullopt;
  // The decimal limit depends on the sign: -2147483648 fits but 2147483648 does not. Octal and
  // hexadecimal skip this check, so "0xFFFFFFFF" and "-0x1" both give -1.
  if (decimal && *magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
  // The value is negated in 64 bits and its low 32 bits are kept. For example, -0x80000000 gives
  // bits 0x80000000, which is the lowest int32.
  const std::uint32_t bits = static_cast<std::uint32_t>(negative ? 0 - *magnitude : *magnitude);
  return static_cast<std::int32_t>(bits);
}

// "%X".
std::optional<std::uint32_t> parseHex(std::u16string_view text) {
  // No sign is accepted, so "-1F" reads as nothing, since '-' is not a hex digit.
  text = trimmedFront(text, isProfileBlank);
  if (startsWithHexPrefix(text)) text.remove_prefix(2);
  const auto magnitude = leadingDigits(text, 16);
  if (!magnitude) return std::nullopt;
  return static_cast<std::uint32_t>(*magnitude);
}

// A value that is there and not empty.
std::optional<std::u16string_view> presentValue(const IniDocument& ini, std::u16string_view section,
                                                std::u16string_view key) {
  // An empty value counts as missing, so every read keeps the caller's preset instead of parsing
  // "".
  auto value = ini.value(section, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// Removes only spaces and tabs, wherever they stand in the part, so "1 2" within a pair reads as
// 12.
std::u16string withoutBlanks(std::u16string_view text) {
  std::u16string kept;
  for (const char16_t c : text) {
    if (c != u' ' && c != u'\t') kept += c;
  }
  return kept;
}

// Exchanges the lowest and third bytes and drops the top byte, so 0x00112233 becomes 0x00332211.
// The same swap converts both ways between RRGGBB and COLORREF.
ColorRef swapRedAndBlue(std::uint32_t colour) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

template <typename Format>
bool writeFormatted(IniDocument& ini, std::u16string_view section, std::u16string_view key, Format format) {
  // The array is zero-filled so that the written text ends at the first NUL when the array is
  // passed on as a string. 32 units are more than the longest form here needs:
  // "-2147483648,-2147483648" is 23.
  std::array<char16_t, 32> text{};
  TextWriter writer(text);
  format(writer);
  return ini.setValue(section, key, text.data());
}

}  // namespace

void readIniPair(const IniDocument& ini, std::u16string_view section, std::u16string_view key, IniPair& pair) {
  const auto value = presentValue(ini, section, key);
  if (!value) return;
  // Each half is parsed on its own. With no comma the whole value is the first half. For example,
  // "12, 0x20" gives 12 and 32, while "x,5" changes only second.
  const std::size_t comma = value->find(u',');
  if (const auto first = parseInteger(withoutBlanks(value->substr(0, comma)))) pair.first = *first;
  if (comma == std::u16string_view::npos) return;
  if (const auto second = parseInteger(withoutBlanks(value->substr(comma + 1)))) pair.second = *second;
}

bool writeIniPair(IniDocument& ini, std::u16string_view section, std::u16string_view key, IniPair pair) {
  return writeFormatted(ini, section, key, [&](TextWriter& out) {
    appendDecimal(out, pair.first);
    out.put(u',');
    appendDecimal(out, pair.second);
  });
}

// One unit of the destination is kept for a terminator, and every unit past the written text is
// zeroed. An empty destination is left untouched.
void unescapeIniText(std::u16string_view value, std::span<char16_t> text) {
  if (text.empty()) return;
  const std::size_t room = text.size() - 1;
  std::size_t used = 0;
  const auto fits = [&](std::size_t count) { return used + count <= room; };
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (c == u'\u00A6') {
      // When there is no room for both units, the copy stops here, even if later plain characters
      // would still fit.
      if (!fits(2)) break;
      text[used++] = u'\r';
      text[used++] = u'\n';
      continue;
    }
    if (!fits(1)) break;
    if (c == u'`') {
      text[used++] = u'"';
    } else if (c == u'|') {
      // A '|' becomes an inner NUL, so "Text|*.txt|" becomes "Text" and "*.txt" followed by the
      // zero fill.
      text[used++] = u'\0';
    } else if (c == u'<' && value.substr(i, 3) == u"<t>") {
      text[used++] = u'\t';
      i += 2;
    } else {
      text[used++] = c;
    }
  }
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(used), text.end(), u'\0');
}

std::optional<std::u16string> escapeIniText(std::u16string_view text) {
  // Refused because a literal "<t>" would read back as a TAB.
  if (text.find(u"<t>") != std::u16string_view::npos) return std::nullopt;
  std::u16string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'`' || c == u'|' || c == u'\u00A6' || c == u'\n') return std::nullopt;
    if (c == u'\r') {
      // A CR is accepted only as the start of a CR LF pair, which then becomes a single U+00A6.
      if (text.substr(i, 2) != u"\r\n") return std::nullopt;
      value += u'\u00A6';
      ++i;
    } else if (c == u'"') {
      value += u'`';
    } else if (c == u'\0') {
      value += u'|';
    } else if (c == u'\t') {
      value += u"<t>";
    } else {
      value += c;
    }
  }
  // The reader drops blanks around a value and one pair of enclosing quotes,
  // so quotes keep such a value whole (it holds no '"' of its own).
  const bool blankEnds = !value.empty() && (isProfileBlank(value.front()) || isProfileBlank(value.back()));
  // A value such as 'a' would lose its single quotes on reading, so it is stored as "'a'" inside
  // double quotes, and the double quotes are what reading strips.
  const bool quotedEnds = value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'';
  if (blankEnds || quotedEnds) value = u'"' + value + u'"';
  return value;
}

void readIniText(const IniDocument& ini, std::u16string_view section, std::u16string_view key,
                 std::span<char16_t> text) {
  if (const auto value = presentValue(ini, section, key)) unescapeIniText(*value, text);
}

bool writeIniText(IniDocument& ini, std::u16string_view section, std::u16string_view key, std::u16string_view text) {
  // The text is stored unchanged, so on reading any '`', '|', U+00A6 or "<t>" in it is turned by
  // readIniText's unescaping.
  return ini.setValue(section, key, text);
}

void readIniBoolean(const IniDocument& ini, std::u16string_view section, std::u16string_view key, bool& value) {
  const auto text = presentValue(ini, section, key);
  if (!text) return;
  // Only the first four units decide: "true" and "TrueColor" read as true, while "TRU" and "yes"
  // read as false. Any value that is present assigns the flag.
  const std::u16string_view head = text->substr(0, 4);
  // Only ASCII a to z are uppercased before comparing with "TRUE".
  value = head.size() == 4 && std::equal(head.begin(), head.end(), u"TRUE", [](char16_t a, char16_t b) {
            return (a >= u'a' && a <= u'z' ? static_cast<char16_t>(a - u'a' + u'A') : a) == b;
          });
}

bool writeIniBoolean(IniDocument& ini, std::u16string_view section, std::u16string_view key, bool value) {
  return ini.setValue(section, key, value ? u"TRUE" : u"FALSE");
}

void readIniColour(const IniDocument& ini, std::u16string_view section, std::u16string_view key, ColorRef& colour) {
  const auto text = presentValue(ini, section, key);
  if (!text) return;
  std::u16string digits(*text);
  // Every '#' goes, not only the first, so "#12#34#56" reads as 0x123456 before the swap.
  std::erase(digits, u'#');
  // "#FF0000" reads as 0xFF0000, which the swap turns into COLORREF 0x000000FF.
  if (const auto rgb = parseHex(digits)) colour = swapRedAndBlue(*rgb);
}

bool writeIniColour(IniDocument& ini, std::u16string_view section, std::u16string_view key, ColorRef colour) {
  return writeFormatted(ini, section, key, [&](TextWriter& out) {
    out.put(u'#');
    // Swapping back first makes COLORREF 0x000000FF write its red byte first, as "#FF0000".
    appendHex(out, swapRedAndBlue(colour), 6);
  });
}

void readIniInteger(const IniDocument& ini, std::u16string_view section, std::u16string_view key,
                    std::int32_t& value) {
  const auto text = presentValue(ini, section, key);
  if (!text) return;
  // A value that does not read, such as "3000000000", leaves the integer as it was.
  if (const auto number = parseInteger(*text)) value = *number;
}

bool writeIniInteger(IniDocument& ini, std::u16string_view section, std::u16string_view key, std::int32_t value) {
  return writeFormatted(ini, section, key, [&](TextWriter& out) { appendDecimal(out, value); });
}

void readIniHex(const IniDocument& ini, std::u16string_view section, std::u16string_view key, std::uint32_t& value) {
  const auto text = presentValue(ini, section, key);
  if (!text) return;
  // The number ends at the first non-hex unit, so "1F zz" reads 0x1F; a value above 0xFFFFFFFF
  // reads as nothing.
  if (const auto number = parseHex(*text)) value = *number;
}

}  // namespace orvicel
