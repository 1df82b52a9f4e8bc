#include "carving/formats/documents/pdf_title.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "carving/formats/documents/pdf_syntax.h"
#include "core/windows1250.h"
#include "filesystems/search/pattern_search.h"

namespace orvicel {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Characters kept of a title, leaving room for the extension in a name of
// 256 characters.
constexpr std::size_t titleLimit = 255 - 4;
// Bytes of a string kept for decoding: a title in UTF-16 units, its
// byte-order mark and one byte more. The buffers are reserved up front, not
// grown byte by byte.
constexpr std::size_t rawLimit = 2 * titleLimit + 3;

int pdfHexDigit(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

// The byte that a backslash and `escaped` stand for: a control character
// for n, r, t, b and f; the byte itself for \( \) \\ and anything else.
std::uint8_t unescaped(std::uint8_t escaped) {
  switch (escaped) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    default:
      return escaped;
  }
}

// A literal string from after its '(': balanced parentheses kept, escapes
// resolved; it ends at its closing parenthesis or the data's end.
std::vector<std::uint8_t> literalString(Bytes data) {
  std::vector<std::uint8_t> out;
  out.reserve(std::min(data.size(), rawLimit));
  int depth = 0;
  for (std::size_t at = 0; at < data.size() && out.size() < rawLimit; ++at) {
    const std::uint8_t byte = data[at];
    if (byte == '(') ++depth;
    if (byte == ')' && depth-- == 0) break;
    if (byte != '\\') {
      out.push_back(byte);
      continue;
    }
    if (++at == data.size()) break;
    const std::uint8_t escaped = data[at];
    if (escaped >= '0' && escaped <= '7') {
      unsigned value = 0;
      for (int digits = 0; digits < 3 && at < data.size() && data[at] >= '0' && data[at] <= '7'; ++digits, ++at) {
        value = value * 8 + (data[at] - '0');
      }
      --at;
      out.push_back(static_cast<std::uint8_t>(value));
      continue;
    }
    out.push_back(unescaped(escaped));
  }
  return out;
}

// A hexadecimal string from after its '<': digit pairs up to '>', other
// bytes skipped; an odd last digit is a byte's high half.
std::vector<std::uint8_t> hexString(Bytes data) {
  std::vector<std::uint8_t> out;
  out.reserve(std::min(data.size() / 2 + 1, rawLimit));
  int high = -1;
  for (std::size_t at = 0; at < data.size() && data[at] != '>' && out.size() < rawLimit; ++at) {
    const int digit = pdfHexDigit(data[at]);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<std::uint8_t>(high << 4));
  return out;
}

// The 8-bit bytes of a title that holds C1 bytes: windows-1250, but the
// letters of Latin-1 that PDF writers put on these bytes keep their Latin-1
// meaning, and a byte windows-1250 leaves unassigned is no character.
char16_t widenTitleByte(std::uint8_t byte) {
  constexpr std::array<std::uint8_t, 21> latin1Kept{0xAF, 0xC5, 0xC6, 0xC8, 0xCA, 0xCC, 0xCF, 0xD2, 0xD8, 0xD9, 0xDB,
                                                    0xE5, 0xE6, 0xE8, 0xEA, 0xEC, 0xEF, 0xF2, 0xF8, 0xF9, 0xFB};
  constexpr std::array<std::uint8_t, 5> unassigned{0x81, 0x83, 0x88, 0x90, 0x98};
  if (std::find(latin1Kept.begin(), latin1Kept.end(), byte) != latin1Kept.end()) return byte;
  if (std::find(unassigned.begin(), unassigned.end(), byte) != unassigned.end()) return u'\uFFFD';
  return widenWindows1250(byte);
}

// UTF-16 big-endian after a byte-order mark; 8-bit text with bytes of the
// C1 range through the title's table; any other 8-bit text as Latin-1.
std::u16string decodeText(const std::vector<std::uint8_t>& bytes) {
  std::u16string text;
  text.reserve(std::min(bytes.size(), titleLimit));
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    for (std::size_t at = 2; at + 1 < bytes.size() && text.size() < titleLimit; at += 2) {
      text.push_back(static_cast<char16_t>(bytes[at] << 8 | bytes[at + 1]));
    }
    return text;
  }
  const bool c1 = std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80 && b <= 0x9F; });
  for (std::size_t at = 0; at < bytes.size() && text.size() < titleLimit; ++at) {
    text.push_back(c1 ? widenTitleByte(bytes[at]) : static_cast<char16_t>(bytes[at]));
  }
  return text;
}

}  // namespace

bool isPlausibleName(std::u16string_view text) {
  std::size_t printable = 0;
  bool letter = false;
  for (const char16_t c : text) {
    if (c == u'\t' || c == u'\n' || c == u'\r') continue;
    if (c < 0x20) return false;
    if (c != 0x7F) ++printable;
    letter = letter || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x100;
  }
  return !text.empty() && letter && printable * 100 / text.size() >= 70;
}

std::optional<std::u16string> nameFromPdfTitle(std::span<const std::uint8_t> bytes) {
  // A mark with no byte behind it names nothing, so the search may ask for one.
  static constexpr std::uint8_t titleKey[] = {'/', 'T', 'i', 't', 'l', 'e'};
  const auto searched =
      static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max()));
  const std::int64_t title = searchBytes(bytes.data(), searched, titleKey, sizeof titleKey);
  if (title < 0) return std::nullopt;
  std::size_t at = static_cast<std::size_t>(title) + sizeof titleKey;
  while (at < bytes.size() && isPdfSpace(bytes[at])) ++at;
  if (at >= bytes.size()) return std::nullopt;
  const Bytes rest = bytes.subspan(at + 1);
  std::vector<std::uint8_t> raw;
  if (bytes[at] == '(') {
    raw = literalString(rest);
  } else if (bytes[at] == '<') {
    raw = hexString(rest);
  } else {
    return std::nullopt;
  }
  const std::u16string decoded = decodeText(raw);
  if (!isPlausibleName(decoded)) return std::nullopt;
  return decoded + u".pdf";
}

}  // namespace orvicel
