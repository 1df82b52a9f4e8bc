/*
 * Names a carved Office package from its core properties. ooxmlCoreTitle checks the member's local
 * header at the offset the central directory gave, skips its name and extra field, inflates the
 * raw Deflate data in one call and hands the XML to titleFromCoreXml. That takes the dc:title
 * text, turns XML references back into characters and converts UTF-8 to UTF-16. Failing a title,
 * it builds a name from the dcterms:modified stamp. A failed step yields no name.
 */
#include "carving/formats/archives/ooxml_core_name.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;

// Core properties are a few hundred bytes; a member larger than this is not
// inflated.
constexpr std::uint32_t largestCoreMember = 1u << 20;
constexpr std::uint32_t localHeaderBytes = 30;
constexpr std::uint16_t deflated = 8;
// The longest name kept, in UTF-16 units, leaving room for an extension.
constexpr std::size_t longestCoreTitle = 250;

// UTF-8 to UTF-16; none when the text is not valid UTF-8 or would exceed
// longestCoreTitle units.
std::optional<std::u16string> utf8ToWide(std::string_view text) {
  std::u16string wide;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    // The lead byte gives the sequence length; a continuation byte or 0xF8 and up gives 0 and
    // fails.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || length > text.size() - at) return std::nullopt;
    // Masks off the length marker: for length 2, 0x7F >> 2 is 0x1F, the lead's five payload bits.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    at += length;
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    // U+1F600 less 0x10000 is 0xF600, giving units 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00.
    if (code >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(code));
    }
    // Checked per character, so an over-long title stops early.
    if (wide.size() > longestCoreTitle) return std::nullopt;
  }
  return wide;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
    return;
  }
  static constexpr unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0};
  // U+00E9 is below 0x800, so tail 1: lead 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
  const int tail = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
  out.push_back(static_cast<char>(leads[tail] | (code >> (6 * tail))));
  for (int i = tail - 1; i >= 0; --i) out.push_back(static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F)));
}

// "#38" or "#x26": the character a numeric reference stands for.
std::optional<char32_t> referencedCharacter(std::string_view reference) {
  if (reference.size() < 2 || reference[0] != '#') return std::nullopt;
  const bool hex = reference[1] == 'x';
  const std::string_view digits = reference.substr(hex ? 2 : 1);
  // Eight digits at most, so the sum cannot wrap char32_t.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  char32_t code = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9'             ? c - '0'
                      : hex && c >= 'a' && c <= 'f'    ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F'    ? c - 'A' + 10
                                                       : -1;
    if (digit < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

// The title as its writer typed it: XML writes '&', '<' and '>' (and may
// write any character) as references, so "Q&A" is stored "Q&amp;A". What
// is no reference stays as it stands.
std::string unescapeXmlText(std::string_view text) {
  static constexpr std::pair<std::string_view, char> named[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  // No reference is longer than "&#x10FFFF;": the ';' is looked for that far
  // only, so a title of '&' without ';' costs one pass, not one per '&'.
  constexpr std::size_t longestReference = 10;
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The offset of ';' from at, or npos when the byte is no '&' or no ';' lies in the window.
    const std::size_t semicolon = text[at] == '&' ? text.substr(at, longestReference).find(';') : std::string_view::npos;
    const std::size_t end = semicolon == std::string_view::npos ? semicolon : at + semicolon;
    // "amp" for "&amp;"; empty when there is none, which matches no entity and fails
    // referencedCharacter.
    const std::string_view reference = end == std::string_view::npos ? std::string_view{} : text.substr(at + 1, end - at - 1);
    const auto* entity = std::find_if(std::begin(named), std::end(named), [&](const auto& n) { return n.first == reference; });
    if (entity != std::end(named)) {
      out.push_back(entity->second);
    } else if (const std::optional<char32_t> code = referencedCharacter(reference)) {
      appendUtf8(out, *code);
    } else {
      // No reference: the byte is kept and the scan goes on with the next one.
      out.push_back(text[at]);
      continue;
    }
    // Jumps to the ';'; the loop's increment steps past it.
    at = end;
  }
  return out;
}

// Only the first `open` counts; empty when it or a later `close` is missing.
std::string_view between(std::string_view text, std::string_view open, std::string_view close) {
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  const std::size_t from = start + open.size();
  const std::size_t end = text.find(close, from);
  return end == std::string_view::npos ? std::string_view{} : text.substr(from, end - from);
}

// Exactly `length` bytes at `position`, or none.
Bytes wholeAt(RawAnalysis& analysis, std::uint64_t position, std::uint32_t length) {
  const Bytes bytes = readAt(analysis, position, length);
  // A short read gives nothing, so callers test only for empty.
  return bytes.size() == length ? bytes : Bytes{};
}

std::optional<std::vector<std::uint8_t>> inflateRaw(Bytes packed, std::uint32_t unpackedBytes) {
  std::vector<std::uint8_t> out;
  try {
    out.resize(unpackedBytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // no name rather than no file
  }
  z_stream stream{};
  // Negative window bits select raw Deflate, which ZIP stores without a zlib header.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // The result counts only when the stream ended having filled exactly the size the directory
  // gave.
  const int status = inflate(&stream, Z_FINISH);
  const bool whole = status == Z_STREAM_END && stream.total_out == out.size();
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::u16string> titleFromCoreXml(std::span<const std::uint8_t> xml) {
  const std::string_view text(reinterpret_cast<const char*>(xml.data()), xml.size());
  if (const std::string_view title = between(text, "<dc:title>", "</dc:title>"); !title.empty()) {
    return utf8ToWide(unescapeXmlText(title));
  }
  const std::string_view element = between(text, "<dcterms:modified", "</dcterms:modified>");
  const std::size_t close = element.find('>');
  if (close == std::string_view::npos || close + 1 == element.size()) return std::nullopt;
  std::string stamp;
  // 2021-03-04T05:06:07Z becomes 2021-03-04_05-06-07.
  for (const char c : element.substr(close + 1)) {
    if (c == 'Z') continue;
    stamp.push_back(c == 'T' ? '_' : c == ':' ? '-' : c);
  }
  return utf8ToWide(stamp);
}

std::optional<std::u16string> ooxmlCoreTitle(RawAnalysis& analysis, const ZipMemberLocation& member) {
  // Only small Deflate members are tried, so a damaged size cannot force a large allocation.
  if (member.method != deflated || member.packedBytes == 0 || member.unpackedBytes == 0 ||
      member.packedBytes > largestCoreMember || member.unpackedBytes > largestCoreMember) {
    return std::nullopt;
  }
  const Bytes header = wholeAt(analysis, member.localHeader, localHeaderBytes);
  if (!archive_bytes::startsWith(header, 0, std::string_view("PK\x03\x04", 4))) return std::nullopt;
  // The data starts after the local header's own name and extra lengths, which may differ from the
  // central entry's.
  const std::uint64_t data = member.localHeader + localHeaderBytes + archive_bytes::le<std::uint16_t>(header, 26) +
                             archive_bytes::le<std::uint16_t>(header, 28);
  const Bytes packed = wholeAt(analysis, data, member.packedBytes);
  if (packed.empty()) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> xml = inflateRaw(packed, member.unpackedBytes);
  if (!xml) return std::nullopt;
  return titleFromCoreXml(*xml);
}

}  // namespace orvicel
