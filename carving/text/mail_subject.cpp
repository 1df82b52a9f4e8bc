// A mail's subject as its file name: the header unfolded, its MIME encoded
// words ("=?utf-8?B?...?=", "=?iso-8859-2?Q?...?=") decoded, the bytes read
// in the charset of the first encoded word.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "carving/text/found_name.h"
#include "carving/text/text_decoding.h"
#include "carving/text/text_names.h"

namespace orvicel {
namespace {

// The unfolded subject value is cut at 4096 bytes and the decoded bytes at 4000; a charset name
// longer than 40 bytes leaves its "=?" run as plain text.
constexpr std::size_t longestMailHeader = 4096;
constexpr std::size_t longestDecoded = 4000;
constexpr std::size_t longestCharset = 40;
// Code units of the subject kept before setFoundName fits it together with the ".eml" extension.
constexpr std::size_t longestSubject = 252;

bool isLineEnd(std::uint8_t byte) { return byte == '\r' || byte == '\n'; }
bool isFoldBlank(std::uint8_t byte) { return byte == ' ' || byte == '\t'; }
char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool beginsSubjectHeader(TextBytes text, std::size_t at) {
  static constexpr std::string_view name = "subject";
  // Needs at least one byte after "subject", so the byte read as `after` is inside the text; the
  // name matches in any case, as "Subject:" or "SUBJECT ".
  if (text.size() - at <= name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (lowered(static_cast<char>(text[at + k])) != name[k]) return false;
  }
  const std::uint8_t after = text[at + name.size()];
  return after == ':' || after == ' ';
}

std::size_t lineEndFrom(TextBytes text, std::size_t at) {
  while (at < text.size() && !isLineEnd(text[at])) ++at;
  return at;
}

std::size_t nextLineFrom(TextBytes text, std::size_t at) {
  at = lineEndFrom(text, at);
  // A CR, an LF or a CR LF pair ends a line; at the text's end the result is text.size().
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

// The header's value with its continuation lines, each fold one space.
std::optional<std::string> subjectHeader(TextBytes text) {
  std::size_t line = 0;
  while (line < text.size() && !beginsSubjectHeader(text, line)) line = nextLineFrom(text, line);
  if (line >= text.size()) return std::nullopt;
  std::size_t at = line + std::string_view("subject").size();
  // `at` is inside the text here, since beginsSubjectHeader saw a byte after the name.
  if (text[at] == ':') ++at;
  while (at < text.size() && isFoldBlank(text[at])) ++at;
  std::string value;
  for (;;) {
    const std::size_t end = lineEndFrom(text, at);
    // The min keeps the value at 4096 bytes: when the limit is hit mid-line, the rest of that line
    // is dropped and the loop stops below.
    value.append(reinterpret_cast<const char*>(text.data() + at), std::min(end - at, longestMailHeader - value.size()));
    const std::size_t next = nextLineFrom(text, end);
    // A line that starts with a space or tab continues the header; any other line, or the text's
    // end, ends it.
    if (next >= text.size() || !isFoldBlank(text[next]) || value.size() >= longestMailHeader) break;
    value.push_back(' ');
    // Skips only the continuation's first blank, which the pushed space stands for; any further
    // blanks stay in the value.
    at = next + 1;
  }
  return value;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Six bits per character are shifted into `bits`, and a byte comes out each time eight are held,
// so "TWFu" gives "Man". Characters outside the alphabet are skipped, and the first "=" ends the
// data.
std::string decodeBase64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    if (c == '=') break;
    const int value = base64Value(c);
    if (value < 0) continue;
    // At most 12 bits are held before a byte is taken, so the bits shifted out of the 32-bit word
    // are ones already output.
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<char>(bits >> held & 0xFF));
    }
  }
  return out;
}

int hexDigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = lowered(c);
  return (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : -1;
}

std::string decodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // "=C3=A9" gives the bytes 0xC3 0xA9; an "=" not followed by two hex digits is copied as it
    // is, and "_" stands for a space.
    if (text[at] == '=' && at + 2 < text.size() && hexDigitOf(text[at + 1]) >= 0 && hexDigitOf(text[at + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigitOf(text[at + 1]) << 4 | hexDigitOf(text[at + 2])));
      at += 2;
    } else {
      out.push_back(text[at] == '_' ? ' ' : text[at]);
    }
  }
  return out;
}

struct EncodedWord {
  std::size_t length = 0;  // bytes of the word in the header
  std::string charset;
  std::string bytes;
};

// The encoded word at the start of `text`, which begins "=?".
std::optional<EncodedWord> encodedWordAt(std::string_view text) {
  const std::size_t charsetEnd = text.find('?', 2);
  // The charset must be 1 to 40 bytes long and be followed by a one-letter encoding and a "?".
  if (charsetEnd == std::string_view::npos || charsetEnd == 2 || charsetEnd - 2 > longestCharset) return std::nullopt;
  if (charsetEnd + 2 >= text.size() || text[charsetEnd + 2] != '?') return std::nullopt;
  const std::size_t dataStart = charsetEnd + 3;
  const std::size_t dataEnd = text.find("?=", dataStart);
  if (dataEnd == std::string_view::npos) return std::nullopt;
  const std::string_view data = text.substr(dataStart, dataEnd - dataStart);
  EncodedWord word;
  switch (lowered(text[charsetEnd + 1])) {
    case 'b': word.bytes = decodeBase64(data); break;
    case 'q': word.bytes = decodeQuotedPrintable(data); break;
    default: return std::nullopt;
  }
  // For "=?utf-8?B?SGk=?=" the charset ends at 7, the data "SGk=" runs from 10 to the "?=" at 14,
  // and the word is 16 bytes long.
  word.length = dataEnd + 2;
  for (const char c : text.substr(2, charsetEnd - 2)) word.charset.push_back(lowered(c));
  return word;
}

struct DecodedHeader {
  std::string bytes;
  TextEncoding encoding = TextEncoding::utf8;
};

DecodedHeader decodeEncodedWords(std::string_view header) {
  DecodedHeader decoded;
  bool sawWord = false;
  // White space between two encoded words is folding, not text: it is
  // dropped when the second word comes.
  bool onlyBlanksSinceWord = false;
  std::size_t lastWordEnd = 0;
  std::size_t at = 0;
  while (at < header.size() && decoded.bytes.size() < longestDecoded) {
    if (header.compare(at, 2, "=?") == 0) {
      if (const auto word = encodedWordAt(header.substr(at))) {
        // Only the first word's charset is used to read the whole decoded header, plain bytes
        // around the words included.
        if (!sawWord) decoded.encoding = encodingOfCharsetName(word->charset);
        // Drops the blanks appended since the last word, so "=?a?Q?x?= =?a?Q?y?=" decodes to "xy".
        if (onlyBlanksSinceWord) decoded.bytes.resize(lastWordEnd);
        // Appends no more than keeps the decoded bytes at 4000.
        decoded.bytes.append(word->bytes, 0, longestDecoded - decoded.bytes.size());
        sawWord = true;
        onlyBlanksSinceWord = true;
        lastWordEnd = decoded.bytes.size();
        at += word->length;
        continue;
      }
    }
    // Stays true only while every byte since the last word is a space or tab; it starts false, so
    // blanks before the first word are kept.
    onlyBlanksSinceWord = onlyBlanksSinceWord && isFoldBlank(static_cast<std::uint8_t>(header[at]));
    decoded.bytes.push_back(header[at++]);
  }
  return decoded;
}

}  // namespace

void nameFromMailSubject(TextBytes text, RawFoundName& out) {
  out.clear();
  const auto header = subjectHeader(text);
  if (!header) return;
  const DecodedHeader decoded = decodeEncodedWords(*header);
  const TextBytes bytes(reinterpret_cast<const std::uint8_t*>(decoded.bytes.data()), decoded.bytes.size());
  std::u16string subject;
  // The loop relies on nextCodeUnit to move `at` past the bytes it reads in the header's encoding.
  for (std::size_t at = 0; at < bytes.size() && subject.size() < longestSubject;) {
    subject.push_back(nextCodeUnit(decoded.encoding, bytes, at));
  }
  // setFoundName leaves `out` empty when the subject trims down to nothing.
  setFoundName(out, subject, u".eml");
}

}  // namespace orvicel
