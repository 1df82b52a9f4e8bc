/*
 * Turns the bytes of an 8-bit text into UTF-16 code units once its encoding is settled.
 * detectTextEncoding tries a UTF-8 byte-order mark first, then a "charset=" declaration that
 * charsetFromText finds in the first 4096 bytes, then the UTF-8 plausibility test over that same
 * window, and falls back to windows-1250. Callers then step through the text with nextCodeUnit,
 * which hands each position to the widener for the chosen encoding and moves the shared index past
 * the bytes it used.
 */
#include "carving/text/text_decoding.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "carving/text/text_statistics.h"
#include "core/windows1250.h"
#include "carving/text/text_search.h"

namespace orvicel {
namespace {

// Both the declaration search and the UTF-8 plausibility test stop at this many bytes, so a long
// text costs no more to settle than a 4 KiB one.
constexpr std::size_t declarationWindow = 4096;
// A longer name is cut at this many characters, so knownCharset only ever sees its first 63.
constexpr std::size_t longestCharsetName = 63;

bool contains(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

// The lower-cased charset name at `at`, past quotes and blanks.
std::string_view charsetNameAt(TextBytes bytes, std::size_t at, std::array<char, longestCharsetName>& name) {
  static constexpr std::string_view skipped = " \t\"'";
  static constexpr std::string_view enders = "\"' ;>\r\n";
  while (at < bytes.size() && skipped.find(static_cast<char>(bytes[at])) != std::string_view::npos) ++at;
  std::size_t length = 0;
  // Copying stops at a quote, blank, ';', '>' or line break, or when the buffer is full. Only
  // ASCII capitals are lowered, so the returned view points into `name`, not into the bytes.
  while (at < bytes.size() && length < name.size() && enders.find(static_cast<char>(bytes[at])) == std::string_view::npos) {
    const char c = static_cast<char>(bytes[at++]);
    name[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return {name.data(), length};
}

// The tests run in this order and match substrings, so "windows-1250" or "cp1250" hits the "1250"
// test before the latin1 list. A name that only contains a known one, such as "x-utf-8-mac",
// counts as that encoding too.
std::optional<TextEncoding> knownCharset(std::string_view name) {
  if (contains(name, {"utf-8", "utf8"})) return TextEncoding::utf8;
  if (contains(name, {"1250"})) return TextEncoding::windows1250;
  if (contains(name, {"iso-8859-2", "latin2"})) return TextEncoding::iso88592;
  if (contains(name, {"iso-8859-1", "latin1", "windows-1252", "cp1252"})) return TextEncoding::latin1;
  return std::nullopt;
}

// ISO-8859-2 is windows-1250 from 0xC0 up; below, it keeps the C1 controls
// and places 15 of its letters differently (0xB9 is "s" with caron, not
// "a" with ogonek), which Central European mail relies on.
char16_t widenIso88592(std::uint8_t byte) {
  static constexpr std::array<char16_t, 32> fromA0 = {
      0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E,
      0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E,
      0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C};
  // Below 0xA0 a byte is its own code point, which keeps the C1 controls. 0xA0 to 0xBF index the
  // table from 0, and everything from 0xC0 up defers to windows-1250.
  if (byte < 0xA0) return byte;
  if (byte < 0xC0) return fromA0[byte - 0xA0u];
  return widenWindows1250(byte);
}

char16_t nextUtf8Unit(TextBytes bytes, std::size_t& at) {
  const std::uint8_t lead = bytes[at];
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The lead byte's high bits give the continuation count: 110xxxxx gives one, 1110xxxx two,
  // 11110xxx three. Any other byte at or above 0x80 gets zero and is refused.
  const std::size_t continuations = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  // The whole sequence must end before the span does. A one-continuation lead at size-2 passes (1
  // < 2), while a lead on the last byte fails (1 < 1).
  bool whole = continuations > 0 && continuations < bytes.size() - at;
  // 0x3F >> n keeps the lead's payload bits: 0x1F for one continuation, 0x0F for two, 0x07 for
  // three. For C3 A9: 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
  std::uint32_t code = lead & (0x3Fu >> continuations);
  for (std::size_t k = 1; whole && k <= continuations; ++k) {
    whole = (bytes[at + k] & 0xC0) == 0x80;
    code = code << 6 | (bytes[at + k] & 0x3Fu);
  }
  // A failure consumes only the lead byte, so the next call starts again on the byte that follows
  // it.
  if (!whole) {
    ++at;
    return u'?';
  }
  at += continuations + 1;
  // Four-byte sequences decode fully but still give '?', since their code points do not fit in one
  // UTF-16 unit.
  return code > 0xFFFF ? u'?' : static_cast<char16_t>(code);
}

}  // namespace

std::optional<TextEncoding> charsetFromText(TextBytes bytes) {
  static constexpr std::string_view marker = "charset=";
  const TextBytes searched = bytes.first(std::min(bytes.size(), declarationWindow));
  std::size_t from = 0;
  // Each pass resumes past the last marker. A page whose first "charset=" names an unknown set can
  // still be settled by a later one, while an empty name ends the search at once.
  while (from < searched.size()) {
    const std::int64_t found = findWord(searched.subspan(from), marker);
    if (found < 0) return std::nullopt;
    const std::size_t after = from + static_cast<std::size_t>(found) + marker.size();
    std::array<char, longestCharsetName> name{};
    const std::string_view charset = charsetNameAt(searched, after, name);
    if (charset.empty()) return std::nullopt;
    if (const auto encoding = knownCharset(charset)) return encoding;
    from = after;
  }
  return std::nullopt;
}

TextEncoding detectTextEncoding(TextBytes bytes) {
  // A UTF-8 byte-order mark outranks any declaration in the text.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return TextEncoding::utf8;
  if (const auto declared = charsetFromText(bytes)) return *declared;
  return isPlausibleUtf8(bytes.first(std::min(bytes.size(), declarationWindow))) ? TextEncoding::utf8
                                                                                  : TextEncoding::windows1250;
}

TextEncoding encodingOfCharsetName(std::string_view lowerCaseName) {
  return knownCharset(lowerCaseName).value_or(TextEncoding::utf8);
}

char16_t nextCodeUnit(TextEncoding encoding, TextBytes bytes, std::size_t& at) {
  switch (encoding) {
    case TextEncoding::utf8: return nextUtf8Unit(bytes, at);
    case TextEncoding::windows1250: return widenWindows1250(bytes[at++]);
    case TextEncoding::iso88592: return widenIso88592(bytes[at++]);
    case TextEncoding::latin1: break;
  }
  // latin1 leaves the switch and lands here, where each byte is widened to the same code point.
  return bytes[at++];
}

}  // namespace orvicel
