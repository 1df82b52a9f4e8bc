/*
 * Parses printf-style conversions and fills them from typed arguments, writing through a
 * TextWriter into a caller's buffer. parseConversion reads one conversion at the start of a text
 * and records its flags, width, precision, length and the argument kind it takes.
 * formatArgumentKinds and conversionsMatch use it only to compare the argument lists of two texts.
 * formatText uses it to write each field through writeArgument and writeField. A conversion is
 * filled only when the next argument has exactly its kind; otherwise its text is copied unchanged.
 */
#include "app/language/format_text.h"

#include <array>
#include <string>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

// Beyond any layout the program's texts need; a translated text asking for
// more is refused rather than padded for ever.
constexpr std::size_t maxFieldSize = 256;
constexpr std::size_t defaultRealDecimals = 6;

// The parsed form of one conversion; length tells the caller how far to skip past it.
struct Conversion {
  std::size_t length = 0;  // characters from the "%" to the type, both included
  bool percentSign = false;
  bool leftAligned = false;
  bool plusSign = false;
  bool spaceSign = false;
  bool alternate = false;
  bool zeroPadded = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
  char16_t type = 0;
  FormatArgumentKind kind = FormatArgumentKind::integer32;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads decimal digits from at and leaves at on the first non-digit. It refuses as soon as the
// value passes maxFieldSize, so "300" fails at 300 and never overflows.
std::optional<std::size_t> readCount(std::u16string_view text, std::size_t& at) {
  std::size_t count = 0;
  while (at < text.size() && isDigit(text[at])) {
    count = count * 10 + (text[at++] - u'0');
    if (count > maxFieldSize) return std::nullopt;
  }
  return count;
}

// The conversion at the start of the text, which begins with "%".
std::optional<Conversion> parseConversion(std::u16string_view text) {
  Conversion conversion;
  std::size_t at = 1;
  // "%%" is checked before any flags, so "%-%" is not a percent sign.
  if (text.substr(at, 1) == u"%") {
    conversion.percentSign = true;
    conversion.length = 2;
    return conversion;
  }
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'-') {
      conversion.leftAligned = true;
    } else if (c == u'+') {
      conversion.plusSign = true;
    } else if (c == u' ') {
      conversion.spaceSign = true;
    } else if (c == u'#') {
      conversion.alternate = true;
    } else if (c == u'0') {
      conversion.zeroPadded = true;
    } else {
      break;
    }
  }
  // Leading zeros were taken as the 0 flag, so "%05d" gives width 5 with zero padding.
  const auto width = readCount(text, at);
  if (!width) return std::nullopt;
  conversion.width = *width;
  if (text.substr(at, 1) == u".") {
    ++at;
    conversion.precision = readCount(text, at);
    if (!conversion.precision) return std::nullopt;
  }
  bool wide = false;
  // "I64" and "ll" are tried before the one-letter lengths so that "ll" is not read as "l"
  // followed by a type of "l".
  if (text.substr(at, 3) == u"I64") {
    wide = true;
    at += 3;
  } else if (text.substr(at, 2) == u"ll") {
    wide = true;
    at += 2;
  } else if (text.substr(at, 1) == u"l" || text.substr(at, 1) == u"h") {
    at += 1;
  }
  // A "%" at the end of the text, or a length with no type after it, is refused.
  if (at >= text.size()) return std::nullopt;
  conversion.type = text[at];
  conversion.length = at + 1;
  switch (conversion.type) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
      conversion.kind = wide ? FormatArgumentKind::integer64 : FormatArgumentKind::integer32;
      return conversion;
    case u'c':
      conversion.kind = FormatArgumentKind::character;
      // Lengths that ask for 64 bits apply only to integers; "%I64c", "%lls" and "%llf" are
      // refused.
      return wide ? std::nullopt : std::optional(conversion);
    case u's':
      conversion.kind = FormatArgumentKind::text;
      return wide ? std::nullopt : std::optional(conversion);
    case u'f':
      conversion.kind = FormatArgumentKind::real;
      return wide ? std::nullopt : std::optional(conversion);
    default:
      return std::nullopt;
  }
}

void pad(TextWriter& out, char16_t c, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out.put(c);
}

// A field: its sign or prefix, zeros up to the precision, the body, padded
// to the width on the side the flags say.
void writeField(TextWriter& out, const Conversion& conversion, std::u16string_view prefix, std::size_t zeros,
                std::u16string_view body, bool zeroPadAllowed) {
  const std::size_t size = prefix.size() + zeros + body.size();
  // Example: width 8, prefix "-" and body "42" leave a fill of 5.
  const std::size_t fill = conversion.width > size ? conversion.width - size : 0;
  // Zero fill goes between the prefix and the body, so "%05d" of -42 gives "-0042". Left alignment
  // overrides the 0 flag.
  const bool zeroFill = conversion.zeroPadded && !conversion.leftAligned && zeroPadAllowed;
  if (!conversion.leftAligned && !zeroFill) pad(out, u' ', fill);
  out.append(prefix);
  if (zeroFill) pad(out, u'0', fill);
  pad(out, u'0', zeros);
  out.append(body);
  if (conversion.leftAligned) pad(out, u' ', fill);
}

std::u16string_view signOf(const Conversion& conversion, bool negative) {
  if (negative) return u"-";
  if (conversion.plusSign) return u"+";
  if (conversion.spaceSign) return u" ";
  return {};
}

// The digits of the magnitude, at least minDigits of them (none for a zero
// with no digits asked for, as printf does).
std::u16string digitsOf(std::uint64_t magnitude, unsigned base, bool upper, std::size_t minDigits) {
  const std::u16string_view symbols = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  std::u16string reversed;
  // Digits are produced least significant first and reversed at the end; 255 in base 16 gives
  // "ff".
  for (; magnitude != 0; magnitude /= base) reversed += symbols[magnitude % base];
  while (reversed.size() < minDigits) reversed += u'0';
  return std::u16string(reversed.rbegin(), reversed.rend());
}

void writeInteger(TextWriter& out, const Conversion& conversion, std::int64_t stored) {
  const bool isSigned = conversion.type == u'd' || conversion.type == u'i';
  // A 32-bit conversion sees the argument's low 32 bits, as printf would.
  std::int64_t value = stored;
  if (conversion.kind == FormatArgumentKind::integer32) {
    const auto bits = static_cast<std::uint32_t>(stored);
    // Example: a stored -1 under "%u" keeps the bits 0xFFFFFFFF and prints 4294967295, while under
    // "%d" it prints -1.
    value = isSigned ? std::int64_t{static_cast<std::int32_t>(bits)} : std::int64_t{bits};
  }
  const bool negative = isSigned && value < 0;
  // Negating in unsigned arithmetic also gives the magnitude of the most negative 64-bit value.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const bool hex = conversion.type == u'x' || conversion.type == u'X';
  // A precision is the minimum digit count; with none, at least one digit is written, so zero
  // prints "0".
  const std::u16string digits = digitsOf(magnitude, hex ? 16 : 10, conversion.type == u'X', conversion.precision.value_or(1));
  std::u16string_view prefix = isSigned ? signOf(conversion, negative) : std::u16string_view{};
  // The "0x" prefix appears only for a nonzero value, and only unsigned types reach this line, so
  // it never replaces a sign.
  if (hex && conversion.alternate && magnitude != 0) prefix = conversion.type == u'X' ? u"0X" : u"0x";
  // A precision turns off the 0 flag for integers.
  writeField(out, conversion, prefix, 0, digits, !conversion.precision.has_value());
}

void writeReal(TextWriter& out, const Conversion& conversion, double value) {
  const bool negative = value < 0;
  // The buffer starts zeroed, so the digits passed on end at the first NUL after the written text.
  std::array<char16_t, 384> digits{};
  TextWriter digitWriter(digits);
  appendFixed(digitWriter, negative ? -value : value,
              static_cast<int>(conversion.precision.value_or(defaultRealDecimals)));
  writeField(out, conversion, signOf(conversion, negative), 0, digits.data(), true);
}

void writeArgument(TextWriter& out, const Conversion& conversion, const FormatArgument& argument) {
  switch (conversion.kind) {
    case FormatArgumentKind::integer32:
    case FormatArgumentKind::integer64:
      writeInteger(out, conversion, argument.integer());
      return;
    case FormatArgumentKind::character: {
      // The stored integer is cut to one UTF-16 unit. The 0 flag never applies to characters or
      // texts.
      const char16_t c = static_cast<char16_t>(argument.integer());
      writeField(out, conversion, {}, 0, std::u16string_view(&c, 1), false);
      return;
    }
    case FormatArgumentKind::text: {
      // A precision caps the characters taken: "%.3s" of "abcdef" writes "abc".
      const std::u16string_view text = argument.text().substr(0, conversion.precision.value_or(argument.text().size()));
      writeField(out, conversion, {}, 0, text, false);
      return;
    }
    case FormatArgumentKind::real:
      writeReal(out, conversion, argument.real());
      return;
  }
}

}  // namespace

std::optional<std::vector<FormatArgumentKind>> formatArgumentKinds(std::u16string_view text) {
  std::vector<FormatArgumentKind> kinds;
  // Each search resumes after the previous conversion, so the second "%" of "%%" is never parsed
  // again.
  for (std::size_t at = text.find(u'%'); at != std::u16string_view::npos; at = text.find(u'%', at)) {
    const auto conversion = parseConversion(text.substr(at));
    if (!conversion) return std::nullopt;
    if (!conversion->percentSign) kinds.push_back(conversion->kind);
    at += conversion->length;
  }
  return kinds;
}

bool conversionsMatch(std::u16string_view translated, std::u16string_view builtIn) {
  const auto translatedKinds = formatArgumentKinds(translated);
  // A malformed built-in text gives nothing, which never equals a list, so the pair does not
  // match. Two texts without conversions both give an empty list and match.
  return translatedKinds && translatedKinds == formatArgumentKinds(builtIn);
}

std::size_t formatText(std::span<char16_t> out, std::u16string_view format,
                       std::initializer_list<FormatArgument> arguments) {
  TextWriter writer(out);
  auto next = arguments.begin();
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t percent = format.find(u'%', at);
    // When no "%" remains, percent - at is huge and substr takes the rest of the format.
    writer.append(format.substr(at, percent - at));
    if (percent == std::u16string_view::npos) break;
    const auto conversion = parseConversion(format.substr(percent));
    // An unparsable "%" is written literally, and parsing resumes on the next character as plain
    // text.
    if (!conversion) {
      writer.put(u'%');
      at = percent + 1;
      continue;
    }
    at = percent + conversion->length;
    if (conversion->percentSign) {
      writer.put(u'%');
    } else if (next != arguments.end() && next->kind() == conversion->kind) {
      writeArgument(writer, *conversion, *next++);
    } else {
      writer.append(format.substr(percent, conversion->length));
    }
  }
  return writer.length();
}

}  // namespace orvicel
