/*
 * Reads the artist and title from the Vorbis comment block of a FLAC file's opening bytes and
 * names a carved FLAC entry by them. flacVorbisNames walks the metadata blocks until the first
 * comment block or the last block. readVorbisComments scans that block for ARTIST= and TITLE=
 * entries. finishFlac reads at most 16 KiB at the entry's sector, skips entries that already have
 * a refined type, and hands the names to setSongName.
 */
#include "carving/formats/audio_video/flac_tags.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "filesystems/store/scan_entry.h"
#include "platform/utf.h"

namespace orvicel {

namespace {

constexpr std::size_t blockHeadBytes = 4;
constexpr std::uint8_t vorbisCommentBlock = 4;
constexpr std::uint8_t lastBlockFlag = 0x80;
// How much of the file's start the finisher reads: the comments follow the
// stream information and, at most, a seek table in front of them.
constexpr std::uint32_t headBytesRead = 16 * 1024;

bool commentStartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
           // The prefix is written in upper case and each text byte is upper-cased, so "artist="
           // and "Artist=" match too.
           return expected == std::toupper(static_cast<unsigned char>(actual));
         });
}

std::u16string commentValue(std::string_view comment, std::string_view key) {
  // At most four UTF-8 bytes per kept character are converted, and the result is then cut to
  // SongNames::longest UTF-16 units.
  return platform::utf8ToUtf16(comment.substr(key.size()).substr(0, 4 * SongNames::longest)).substr(0, SongNames::longest);
}

// A Vorbis comment block: the vendor string, the comment count, then each
// comment as a length and "KEY=value" in UTF-8.
void readVorbisComments(std::span<const std::uint8_t> block, SongNames& names) {
  // In 64 bits: on a 32-bit build a vendor length near 4 GiB would wrap.
  const std::uint64_t vendorEnd = 4 + std::uint64_t{media::littleEndianAt<std::uint32_t>(block, 0)};
  // The vendor string must fit and leave 4 bytes for the comment count; otherwise nothing is read.
  if (vendorEnd > block.size() || block.size() - vendorEnd < 4) return;
  std::size_t position = static_cast<std::size_t>(vendorEnd);
  const std::uint32_t count = media::littleEndianAt<std::uint32_t>(block, position);
  position += 4;
  // A count larger than the number of comments present stops once fewer than 4 bytes remain for a
  // length.
  for (std::uint32_t i = 0; i < count && block.size() - position >= 4; ++i) {
    const std::uint32_t length = media::littleEndianAt<std::uint32_t>(block, position);
    position += 4;
    // A comment that runs past the block ends the whole scan, not just that comment.
    if (length > block.size() - position) return;
    const std::string_view comment(reinterpret_cast<const char*>(block.data() + position), length);
    if (commentStartsWith(comment, "ARTIST=")) names.fillArtist(commentValue(comment, "ARTIST="));
    if (commentStartsWith(comment, "TITLE=")) names.fillTitle(commentValue(comment, "TITLE="));
    position += length;
  }
}

}  // namespace

SongNames flacVorbisNames(std::span<const std::uint8_t> bytes) {
  SongNames names;
  if (!media::hasTextAt(bytes, 0, "fLaC")) return names;
  // Metadata blocks start right after the 4-byte "fLaC".
  std::size_t position = 4;
  while (bytes.size() - position >= blockHeadBytes) {
    const std::uint8_t kind = bytes[position];
    // A 24-bit big-endian length follows the type byte.
    const std::uint32_t length = media::bigEndianAt<std::uint32_t>(bytes, position + 1, 3);
    position += blockHeadBytes;
    if (length > bytes.size() - position) break;
    // The low 7 bits give the block type. The walk stops at the first comment block, whatever it
    // holds.
    if ((kind & 0x7F) == vorbisCommentBlock) {
      readVorbisComments(bytes.subspan(position, length), names);
      break;
    }
    // The high bit marks the final metadata block, so no comment block follows.
    if ((kind & lastBlockFlag) != 0) break;
    position += length;
  }
  return names;
}

void finishFlac(RawFinishing& finishing) {
  // Only entries that have not been given a refined type are named.
  if (finishing.refinedType != noRawType) return;
  CarveReader& reader = finishing.reader;
  // A sector at or beyond the volume's last unit would put the read's start outside the volume.
  if (finishing.entry.sector.get() >= reader.volumeBytes() / reader.unitBytes()) return;
  const std::uint64_t start = finishing.entry.sector.get() * reader.unitBytes();
  const std::uint64_t size = std::min<std::uint64_t>(finishing.entry.size.get(), headBytesRead);
  if (size < blockHeadBytes) return;
  const std::uint64_t readable = std::min(size, reader.volumeBytes() - start);
  const auto head = reader.next(start, static_cast<std::uint32_t>(readable), headBytesRead).from(start);
  // The read can return more than was asked for, so it is cut to the readable bytes.
  const SongNames names = flacVorbisNames(head.first(std::min<std::size_t>(head.size(), readable)));
  setSongName(finishing.foundName, names.artist, names.title, u".flac");
}

}  // namespace orvicel
