#include "carving/formats/audio_video/ogg.h"

#include <algorithm>
#include <array>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/formats/audio_video/ogg_page_crc.h"

namespace orvicel {

namespace {

using media::hasTextAt;
using media::littleEndianAt;

constexpr std::uint32_t pageHeaderBytes = 27;
constexpr std::uint32_t largestPageHeader = pageHeaderBytes + 255;
constexpr std::uint32_t pageReadAhead = 128 * 1024;
constexpr std::uint32_t pageLimit = 4'000'000;
constexpr std::uint8_t beginsStream = 0x02;
constexpr std::uint8_t endsStream = 0x04;

// The logical streams of one file, by serial number; a file with more than
// the table holds is followed page by page to its last "OggS".
class OpenStreams {
 public:
  void note(std::uint32_t serial, std::uint8_t flags) {
    if ((flags & beginsStream) != 0) {
      if (count_ == serials_.size()) overflowed_ = true;
      else serials_[count_++] = serial;
    }
    if ((flags & endsStream) != 0) {
      const auto end = serials_.begin() + count_;
      const auto found = std::find(serials_.begin(), end, serial);
      if (found != end) {
        std::copy(found + 1, end, found);
        --count_;
        ++ended_;
      }
    }
  }
  bool allEnded() const { return !overflowed_ && count_ == 0 && ended_ != 0; }

 private:
  std::array<std::uint32_t, 32> serials_{};
  std::size_t count_ = 0;
  std::size_t ended_ = 0;
  bool overflowed_ = false;
};

// The bytes of the page at the start of `bytes`, 0 when none starts there
// or its segment table is not readable.
std::uint64_t pageBytes(std::span<const std::uint8_t> bytes) {
  if (!hasTextAt(bytes, 0, "OggS") || bytes.size() < pageHeaderBytes) return 0;
  const std::uint32_t segments = bytes[26];
  if (bytes.size() < pageHeaderBytes + segments) return 0;
  std::uint64_t length = pageHeaderBytes + segments;
  for (std::uint32_t i = 0; i < segments; ++i) length += bytes[pageHeaderBytes + i];
  return length;
}

// Whether the page of `length` bytes at `position` is whole and its checksum
// holds. A page's length comes from its segment table alone: a damaged table
// claims a length nothing else confirms, and the walk must not take the
// bytes behind it (another file's) for the page's.
bool pageChecks(RawAnalysis& analysis, std::uint64_t position, std::uint64_t length) {
  const auto page = media::readForward(analysis, position, static_cast<std::uint32_t>(length), pageReadAhead);
  return page.size() >= length && oggPageCrc(page.first(static_cast<std::size_t>(length))) ==
                                      littleEndianAt<std::uint32_t>(page, oggPageCrcOffset);
}

}  // namespace

RawSize analyseOgg(RawAnalysis& analysis) {
  std::uint64_t position = 0;
  OpenStreams streams;
  while (media::takeStep(analysis, pageLimit)) {
    const auto page = media::readForwardUpTo(analysis, position, largestPageHeader, pageReadAhead);
    const std::uint64_t length = pageBytes(page);
    if (length == 0) break;
    const std::uint32_t serial = littleEndianAt<std::uint32_t>(page, 14);
    const std::uint8_t flags = page[5];
    if (!pageChecks(analysis, position, length)) {
      if (position != 0) break;
      // A damaged first page: listed as long as it claims to be, but no
      // more than a guess.
      analysis.outcome.status = RawHitStatus::estimated;
      return media::sizeWithinVolume(analysis, length);
    }
    position += length;
    streams.note(serial, flags);
    if (streams.allEnded()) {
      analysis.outcome.status = RawHitStatus::verified;
      break;
    }
  }
  if (position == 0) return rawSizeRejected;
  return media::sizeWithinVolume(analysis, position);
}

}  // namespace orvicel
