/*
 * Reads the name of a ZIP-packaged Office document from the bytes of the whole package.
 * centralDirectory finds the directory through the end record. coreProperties walks the directory
 * to docProps/core.xml and locates that member's data through its local header. memberBytes copies
 * or inflates the data, and ooxmlCoreName takes dc:title, or else reshapes dcterms:modified. Each
 * step yields nothing on malformed input, which ends as an empty name. The Member passed along
 * points into the caller's span.
 */
#include "carving/formats/documents/ooxml_core_name.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/text/text_decoding.h"

namespace orvicel {

namespace {

using media::hasTextAt;
using media::littleEndianAt;

// Fixed part of the end-of-central-directory record; a comment of up to 0xFFFF bytes may follow
// it, which bounds how far back the record is searched for.
constexpr std::size_t endRecordBytes = 22;
constexpr std::size_t longestArchiveComment = 0xFFFF;
constexpr std::size_t directoryEntryBytes = 46;
constexpr std::size_t localHeaderBytes = 30;
constexpr std::uint16_t deflated = 8;
constexpr std::uint16_t stored = 0;
// core.xml is a few hundred bytes; anything near this is not one.
constexpr std::uint32_t largestCoreXml = 1024 * 1024;
constexpr std::string_view coreMember = "docProps/core.xml";

// The core member as its central entry describes it: method, packed bytes inside the package and
// the size they must inflate to.
struct Member {
  std::uint16_t method = 0;
  std::span<const std::uint8_t> data;
  std::uint32_t inflatedBytes = 0;
};

// Whether [offset, offset + length) lies within `size`, in 64 bits.
bool within(std::uint64_t size, std::uint64_t offset, std::uint64_t length) { return offset <= size && length <= size - offset; }

// Walks back from the last offset where a whole end record fits, so the record nearest the end is
// tried first. A signature whose directory falls outside the package, or lacks an entry signature,
// is passed over. For a 100-byte package, offsets 78 down to 0 are tried.
std::optional<std::span<const std::uint8_t>> centralDirectory(std::span<const std::uint8_t> zip) {
  if (zip.size() < endRecordBytes) return std::nullopt;
  const std::size_t lowest = zip.size() - endRecordBytes - std::min(zip.size() - endRecordBytes, longestArchiveComment);
  for (std::size_t at = zip.size() - endRecordBytes + 1; at-- > lowest;) {
    if (!hasTextAt(zip, at, "PK\x05\x06")) continue;
    const std::uint32_t directoryBytes = littleEndianAt<std::uint32_t>(zip, at + 12);
    const std::uint32_t directoryAt = littleEndianAt<std::uint32_t>(zip, at + 16);
    if (within(zip.size(), directoryAt, directoryBytes) && hasTextAt(zip, directoryAt, "PK\x01\x02")) {
      return zip.subspan(directoryAt, directoryBytes);
    }
  }
  return std::nullopt;
}

// Each entry is 46 bytes plus its name, extra field and comment. The walk stops at a missing
// signature or at an entry cut off by the directory's end. The data offset uses the local header's
// own name and extra lengths, which may differ from the central entry's.
std::optional<Member> coreProperties(std::span<const std::uint8_t> zip) {
  const auto directory = centralDirectory(zip);
  if (!directory) return std::nullopt;
  std::size_t at = 0;
  while (within(directory->size(), at, directoryEntryBytes) && hasTextAt(*directory, at, "PK\x01\x02")) {
    const auto entry = directory->subspan(at);
    const std::uint16_t nameBytes = littleEndianAt<std::uint16_t>(entry, 28);
    const std::uint64_t entryBytes = directoryEntryBytes + std::uint64_t{nameBytes} +
                                     littleEndianAt<std::uint16_t>(entry, 30) + littleEndianAt<std::uint16_t>(entry, 32);
    if (!within(entry.size(), 0, entryBytes)) return std::nullopt;
    if (nameBytes == coreMember.size() && hasTextAt(entry, directoryEntryBytes, coreMember)) {
      Member member;
      member.method = littleEndianAt<std::uint16_t>(entry, 10);
      const std::uint32_t packedBytes = littleEndianAt<std::uint32_t>(entry, 20);
      member.inflatedBytes = littleEndianAt<std::uint32_t>(entry, 24);
      const std::uint32_t localAt = littleEndianAt<std::uint32_t>(entry, 42);
      if (!within(zip.size(), localAt, localHeaderBytes) || !hasTextAt(zip, localAt, "PK\x03\x04")) return std::nullopt;
      const std::uint64_t dataAt = std::uint64_t{localAt} + localHeaderBytes + littleEndianAt<std::uint16_t>(zip, localAt + 26) +
                                   littleEndianAt<std::uint16_t>(zip, localAt + 28);
      // Zero sizes and members over 1 MiB are refused before memberBytes allocates a buffer of the
      // stated size.
      if (packedBytes == 0 || member.inflatedBytes == 0 || member.inflatedBytes > largestCoreXml ||
          !within(zip.size(), dataAt, packedBytes)) {
        return std::nullopt;
      }
      member.data = zip.subspan(static_cast<std::size_t>(dataAt), packedBytes);
      return member;
    }
    at += static_cast<std::size_t>(entryBytes);
  }
  return std::nullopt;
}

// Stored data must be exactly the stated size. Deflated data is inflated as a raw stream (negative
// window bits, no zlib header, as ZIP keeps it) in one call into a buffer of the stated size. A
// stream that does not end there, or ends short, is refused.
std::optional<std::vector<std::uint8_t>> memberBytes(const Member& member) {
  if (member.method == stored) {
    if (member.data.size() != member.inflatedBytes) return std::nullopt;
    return std::vector<std::uint8_t>(member.data.begin(), member.data.end());
  }
  if (member.method != deflated) return std::nullopt;
  std::vector<std::uint8_t> bytes(member.inflatedBytes);
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(member.data.data());  // zlib does not write its input
  stream.avail_in = static_cast<uInt>(member.data.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.total_out == bytes.size();
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return bytes;
}

// The text after the first `open` up to the next `close`; empty when either is missing, so an
// absent element and an empty one read alike.
std::string_view between(std::string_view xml, std::string_view open, std::string_view close) {
  const std::size_t start = xml.find(open);
  if (start == std::string_view::npos) return {};
  const std::size_t from = start + open.size();
  const std::size_t end = xml.find(close, from);
  return end == std::string_view::npos ? std::string_view{} : xml.substr(from, end - from);
}

// UTF-8 text with the five predefined XML entities.
std::u16string xmlText(std::string_view text) {
  static constexpr std::pair<std::string_view, char16_t> entities[] = {
      {"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
  const TextBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::u16string wide;
  // `text` and `bytes` view the same memory, so `at` indexes both. Entities are tried first; other
  // bytes go through nextCodeUnit, which the loop relies on to move `at`. Numeric character
  // references stay as written.
  for (std::size_t at = 0; at < bytes.size();) {
    const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                     [&](const auto& known) { return text.substr(at).starts_with(known.first); });
    if (entity != std::end(entities)) {
      wide += entity->second;
      at += entity->first.size();
    } else {
      wide += nextCodeUnit(TextEncoding::utf8, bytes, at);
    }
  }
  return wide;
}

// The open tag is matched without its '>' so that attributes fit, and the value starts after the
// first '>'. After the T, a value hh:mm:ssZ ends as _hh-mm-ss; other bytes are widened one by one,
// with no entity decoding.
std::u16string modifiedName(std::string_view xml) {
  const std::string_view element = between(xml, "<dcterms:modified", "</dcterms:modified>");
  const std::size_t tagEnd = element.find('>');
  if (tagEnd == std::string_view::npos) return {};
  std::u16string name;
  for (const char c : element.substr(tagEnd + 1)) {
    if (c == 'Z') continue;
    name += c == 'T' ? u'_' : c == ':' ? u'-' : static_cast<char16_t>(static_cast<std::uint8_t>(c));
  }
  return name;
}

}  // namespace

// A title element that carries attributes does not match "<dc:title>", so such a package is named
// by its modification time.
std::u16string ooxmlCoreName(std::span<const std::uint8_t> zip) {
  const auto member = coreProperties(zip);
  if (!member) return {};
  const auto bytes = memberBytes(*member);
  if (!bytes) return {};
  const std::string_view xml(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const std::string_view title = between(xml, "<dc:title>", "</dc:title>");
  return title.empty() ? modifiedName(xml) : xmlText(title);
}

}  // namespace orvicel
