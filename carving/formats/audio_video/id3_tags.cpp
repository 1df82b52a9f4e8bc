/*
 * Gets artist and title from ID3 tags. id3v2TagEnd finds where an ID3v2 tag ends from its
 * sync-safe size. readId3v2Names walks the frames from behind any extended header, using the
 * FrameLayout that matches the version. It reads only the content of artist and title frames and
 * decodes it through frameText according to the encoding byte. readId3v1Names takes the
 * fixed-width title and artist fields of a plain or extended ID3v1 tag. Frame reads go through
 * RawAnalysis, so the walk stops when media::takeStep refuses another step.
 */
#include "carving/formats/audio_video/id3_tags.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "core/text_copy.h"
#include "core/windows1250.h"
#include "platform/utf.h"

namespace orvicel {

namespace {

using media::bigEndianAt;
using media::hasTextAt;

constexpr std::uint32_t id3HeaderBytes = 10;
constexpr std::uint32_t mostId3Frames = 2'000'000;
// 1 << 20 is 1 MiB; a frame claiming more ends the walk.
constexpr std::uint64_t largestId3Frame = 1 << 20;
// Enough of a text frame for the longest name we keep, in any encoding.
constexpr std::uint32_t textBytesRead = 4 * SongNames::longest + 4;
constexpr std::uint8_t extendedHeaderFlag = 0x40;
constexpr std::uint8_t footerFlag = 0x10;

// version3 serves both 2.3 and 2.4, whose frame headers differ only in how size and flags are
// encoded.
struct FrameLayout {
  std::uint32_t idBytes;
  std::uint32_t headBytes;
  std::string_view artistId;
  std::string_view titleId;
};

constexpr FrameLayout version2{3, 6, "TP1", "TT2"};
constexpr FrameLayout version3{4, 10, "TPE1", "TIT2"};

// Takes seven low bits per byte and drops the high bit: bytes 00 00 02 01 give 2 << 7 | 1 = 257.
// Returns 0 when fewer than 4 bytes remain.
std::uint32_t syncSafe(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 7 | (bytes[offset + i] & 0x7Fu);
  return value;
}

bool isFrameIdByte(std::uint8_t byte) { return byte >= 0x21 && byte <= 0x7A; }

// UTF-16 text, in the order a byte-order mark gives or else `bigEndian`,
// up to its first NUL.
std::u16string utf16Text(std::span<const std::uint8_t> bytes, bool bigEndian) {
  // XORing the two bytes gives 01 only for FF FE and FE FF once the first is FF or FE. A mark
  // overrides the order it was given and is dropped from the text.
  if (bytes.size() >= 2 && (bytes[0] == 0xFF || bytes[0] == 0xFE) && (bytes[1] ^ bytes[0]) == 0x01) {
    bigEndian = bytes[0] == 0xFE;
    bytes = bytes.subspan(2);
  }
  std::u16string text;
  // An odd trailing byte is ignored, and the text stops at SongNames::longest units.
  for (std::size_t i = 0; i + 1 < bytes.size() && text.size() < SongNames::longest; i += 2) {
    // Bytes 00 41 give 'A' in big-endian order and U+4100 in little-endian order.
    const auto unit = static_cast<char16_t>(bigEndian ? bytes[i] << 8 | bytes[i + 1] : bytes[i + 1] << 8 | bytes[i]);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

// 8-bit text up to its first NUL: windows-1250 (as the program reads 8-bit
// text that does not declare its code page), or UTF-8.
std::u16string narrowText(std::span<const std::uint8_t> bytes, bool utf8) {
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(end - bytes.begin()));
  if (utf8) return platform::utf8ToUtf16(text.substr(0, SongNames::longest)).substr(0, SongNames::longest);
  std::u16string wide;
  // Each byte maps to one UTF-16 unit, so at most SongNames::longest units result.
  for (const char c : text.substr(0, SongNames::longest)) wide += widenWindows1250(static_cast<std::uint8_t>(c));
  return wide;
}

// A text frame's content: its encoding byte and the text.
std::u16string frameText(std::span<const std::uint8_t> content, std::uint8_t version) {
  // An encoding byte with no text after it gives no text.
  if (content.size() < 2) return {};
  const std::uint8_t encoding = content[0];
  const auto text = content.subspan(1);
  // Encoding 1 is UTF-16 with a byte-order mark, 2 is big-endian UTF-16 without one, and 3 is
  // UTF-8. In version 2.2 only 1 counts as wide, so 2 and 3 fall to the windows-1250 reading along
  // with 0 and any unknown value.
  if (encoding == 1 || (encoding == 2 && version > 2)) return utf16Text(text, encoding == 2);
  return narrowText(text, encoding == 3 && version > 2);
}

// Whether the frame's content cannot be read as it lies: compressed or
// encrypted.
bool isUnreadable(std::span<const std::uint8_t> head, std::uint8_t version) {
  if (version == 2) return false;
  const std::uint8_t format = head[9];
  // Byte 9 holds the format flags: version 2.3 tests the top two bits, version 2.4 tests 0x08 and
  // 0x04.
  return version == 3 ? (format & 0xC0) != 0 : (format & 0x0C) != 0;
}

// Bytes in front of a version 2.4 frame's content that state its length.
std::uint64_t lengthPrefixBytes(std::span<const std::uint8_t> head, std::uint8_t version) {
  // Flag 0x01 in version 2.4 puts a 4-byte length ahead of the content, which must be skipped to
  // reach the encoding byte.
  return version == 4 && (head[9] & 0x01) != 0 ? 4 : 0;
}

// Where the first frame starts: behind the extended header, when the tag
// has one.
std::uint64_t firstFrameOffset(std::span<const std::uint8_t> head) {
  // Version 2.2 never skips anything here, whatever bit 0x40 says.
  if ((head[5] & extendedHeaderFlag) == 0 || head[3] == 2) return id3HeaderBytes;
  // A 2.4 size is sync-safe; a 2.3 size leaves out its own four bytes, so 4 is added.
  const std::uint32_t size = head[3] == 4 ? syncSafe(head, 10) : bigEndianAt<std::uint32_t>(head, 10) + 4;
  return id3HeaderBytes + std::uint64_t{size};
}

}  // namespace

std::uint64_t id3v2TagEnd(std::span<const std::uint8_t> head) {
  if (head.size() < id3HeaderBytes || !hasTextAt(head, 0, "ID3") || head[3] < 2 || head[3] > 4) return 0;
  const bool footer = head[3] == 4 && (head[5] & footerFlag) != 0;
  // Example: size bytes 00 00 02 01 give 257, so the tag ends at 10 + 257 = 267, or at 277 with a
  // 2.4 footer.
  return std::uint64_t{id3HeaderBytes} + syncSafe(head, 6) + (footer ? id3HeaderBytes : 0);
}

void readId3v2Names(RawAnalysis& analysis, std::uint64_t tagEnd, SongNames& names) {
  const auto head = analysis.unit;
  // At least 14 bytes are needed so firstFrameOffset can read an extended header's size at offset
  // 10.
  if (head.size() < id3HeaderBytes + 4) return;
  const std::uint8_t version = head[3];
  const FrameLayout& layout = version == 2 ? version2 : version3;
  std::uint64_t position = firstFrameOffset(head);
  // This bound keeps tagEnd - position - headBytes from wrapping in the size check below.
  while (position + layout.headBytes <= tagEnd && !names.complete() && media::takeStep(analysis, mostId3Frames)) {
    const auto frame = media::readForward(analysis, position, layout.headBytes, 32 * 1024);
    // Padding zeros fail the ID byte check, so the walk ends where padding starts.
    if (frame.size() < layout.headBytes ||
        !std::all_of(frame.begin(), frame.begin() + layout.idBytes, isFrameIdByte)) {
      break;
    }
    // 2.2 stores a 24-bit size at offset 3, 2.4 a sync-safe size at 4, and 2.3 a plain 32-bit size
    // at 4.
    const std::uint64_t contentBytes = version == 2   ? bigEndianAt<std::uint32_t>(frame, 3, 3)
                                       : version == 4 ? syncSafe(frame, 4)
                                                      : bigEndianAt<std::uint32_t>(frame, 4);
    // An empty frame, one over 1 MiB, or one past the tag's end stops the walk rather than being
    // skipped.
    if (contentBytes == 0 || contentBytes > largestId3Frame || contentBytes > tagEnd - position - layout.headBytes) {
      break;
    }
    const bool artist = hasTextAt(frame, 0, layout.artistId);
    const bool title = hasTextAt(frame, 0, layout.titleId);
    if ((artist || title) && !isUnreadable(frame, version)) {
      const std::uint64_t skipped = lengthPrefixBytes(frame, version);
      const auto wanted =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(contentBytes - std::min(contentBytes, skipped), textBytesRead));
      const auto content = media::readForward(analysis, position + layout.headBytes + skipped, wanted, wanted);
      // A short read yields empty text, which is still passed to the fill calls.
      const std::u16string text = content.size() < wanted ? std::u16string{} : frameText(content.first(wanted), version);
      if (artist) names.fillArtist(text);
      if (title) names.fillTitle(text);
    }
    position += layout.headBytes + contentBytes;
  }
}

void readId3v1Names(std::span<const std::uint8_t> tag, SongNames& names) {
  // Each field is converted up to its first control byte into a 64-unit buffer, of which at most
  // 63 units are kept.
  const auto field = [&tag](std::size_t offset, std::size_t length) {
    std::array<char16_t, 64> text{};
    const std::string_view bytes(reinterpret_cast<const char*>(tag.data()) + offset, length);
    const std::size_t written = narrowToWideUntilControl(bytes, text);
    return std::u16string(text.data(), std::min(written, text.size() - 1));
  };
  // TAG+ is tested first because the TAG test would match it too. The extended tag holds 60-byte
  // title and artist at 4 and 64; the plain tag holds 30-byte fields at 3 and 33.
  if (hasTextAt(tag, 0, "TAG+") && tag.size() >= 124) {
    names.fillTitle(field(4, 60));
    names.fillArtist(field(64, 60));
  } else if (hasTextAt(tag, 0, "TAG") && tag.size() >= 63) {
    names.fillTitle(field(3, 30));
    names.fillArtist(field(33, 30));
  }
}

}  // namespace orvicel
