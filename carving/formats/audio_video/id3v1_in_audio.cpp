/*
 * Looks for ID3v1 tags in the last 1024 bytes of an MPEG audio file without changing its size.
 * readId3v1NamesBeforeEnd reads that window once and gathers candidate tag ends: the file's end
 * and any recent frame start that leaves room for a 128-byte tag. It tries them from the end
 * backwards. Each candidate needs a plausible plain tag, and an extended TAG+ part right before it
 * is read first, until the names are complete.
 */
#include "carving/formats/audio_video/id3v1_in_audio.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "carving/formats/audio_video/id3_tags.h"
#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {
namespace {

using media::hasTextAt;

constexpr std::uint32_t plainBytes = 128;
constexpr std::uint32_t extendedBytes = 227;

// Any byte from space upward except DEL counts, so bytes of 0x80 and above pass.
bool isTextByte(std::uint8_t byte) { return byte >= 0x20 && byte != 0x7F; }

// A fixed-length text: text bytes up to the first NUL, then only NULs or
// spaces (the two paddings taggers use).
bool isTextField(std::span<const std::uint8_t> field) {
  // Example: "Abc" NUL NUL passes, while "Abc" NUL "x" fails because only NULs and spaces may
  // follow the first NUL.
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::all_of(field.begin(), end, isTextByte) &&
         std::all_of(end, field.end(), [](std::uint8_t byte) { return byte == 0 || byte == 0x20; });
}

bool isBlankField(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), 0);
  // A field that holds only NULs counts as blank as well.
  return std::all_of(field.begin(), end, [](std::uint8_t byte) { return byte == 0x20; });
}

// Title, artist and album read as text, one of the first two says
// something, and the year is digits (or left empty).
bool isPlausiblePlainTag(std::span<const std::uint8_t> tag) {
  const auto title = tag.subspan(3, 30);
  const auto artist = tag.subspan(33, 30);
  // Bytes 93 to 96 hold the year; NULs and spaces are accepted for an unset year.
  const bool yearDigits = std::all_of(tag.begin() + 93, tag.begin() + 97, [](std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || byte == 0 || byte == 0x20;
  });
  // The album at 63 must read as text too, and a tag whose title and artist are both blank is
  // rejected.
  return hasTextAt(tag, 0, "TAG") && isTextField(title) && isTextField(artist) && isTextField(tag.subspan(63, 30)) &&
         yearDigits && !(isBlankField(title) && isBlankField(artist));
}

bool isPlausibleExtendedPart(std::span<const std::uint8_t> part) {
  return hasTextAt(part, 0, "TAG+") && isTextField(part.subspan(4, 60)) && isTextField(part.subspan(64, 60)) &&
         isTextField(part.subspan(124, 60));
}

}  // namespace

void readId3v1NamesBeforeEnd(RawAnalysis& analysis, std::uint64_t end, const RecentFrameStarts& frameStarts,
                             SongNames& names) {
  if (names.complete() || end < plainBytes) return;
  // Example: an end of 5000 searches 1024 bytes from 3976; an end of 600 searches all 600 bytes
  // from 0.
  const std::uint64_t from = end - std::min<std::uint64_t>(end, id3v1SearchBytes);
  const auto length = static_cast<std::uint32_t>(end - from);
  const auto bytes = media::readForward(analysis, from, length, length);
  if (bytes.size() < length) return;
  const auto searched = bytes.first(length);

  // Tag ends, nearest the file's end first.
  std::vector<std::uint64_t> ends{end};
  for (const std::uint64_t start : frameStarts.kept()) {
    // A frame start counts only when a whole 128-byte tag in front of it lies inside the searched
    // bytes.
    if (start >= from + plainBytes && start < end) ends.push_back(start);
  }
  std::sort(ends.begin(), ends.end(), std::greater<>());
  for (const std::uint64_t tagEnd : ends) {
    if (names.complete()) return;
    const std::uint64_t plainAt = tagEnd - plainBytes;
    const auto plain = searched.subspan(static_cast<std::size_t>(plainAt - from), plainBytes);
    if (!isPlausiblePlainTag(plain)) continue;
    // The extended part is checked only when its 227 bytes also lie inside the searched bytes. It
    // is read before the plain tag, so its 60-byte fields get the first chance to fill.
    if (plainAt - from >= extendedBytes) {
      const auto extended = searched.subspan(static_cast<std::size_t>(plainAt - extendedBytes - from), extendedBytes + plainBytes);
      if (isPlausibleExtendedPart(extended)) readId3v1Names(extended, names);
    }
    readId3v1Names(plain, names);
  }
}

}  // namespace orvicel
