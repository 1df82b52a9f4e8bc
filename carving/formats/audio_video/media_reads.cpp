/*
 * Turns positions counted from the hit's start into volume offsets and asks the carve reader for
 * bytes there, with reads and sizes kept to the volume's end; ForwardCursor keeps its last answer
 * to serve later positions inside it.
 */
#include "carving/formats/audio_video/media_reads.h"

#include <algorithm>
#include <limits>

namespace orvicel::media {

namespace {

bool volumeOffset(const RawAnalysis& analysis, std::uint64_t position, std::uint64_t& offset) {
  // Fails rather than wrapping when the hit's offset plus the position would pass the largest
  // 64-bit value; the callers then answer an empty span.
  if (position > std::numeric_limits<std::uint64_t>::max() - analysis.hitOffset) return false;
  offset = analysis.hitOffset + position;
  return true;
}

}  // namespace

std::span<const std::uint8_t> readForward(RawAnalysis& analysis, std::uint64_t position, std::uint32_t need,
                                          std::uint32_t want) {
  std::uint64_t offset = 0;
  if (!volumeOffset(analysis, position, offset)) return {};
  return analysis.reader.next(offset, need, want).from(offset);
}

std::span<const std::uint8_t> readForwardUpTo(RawAnalysis& analysis, std::uint64_t position, std::uint32_t most,
                                              std::uint32_t want) {
  const std::uint64_t room = bytesToVolumeEnd(analysis);
  if (position >= room) return {};
  // Asks for no more than the volume still holds, so a read near its end gives a short span
  // instead of failing: with 10 bytes left and `most` 21, it asks for 10.
  return readForward(analysis, position, static_cast<std::uint32_t>(std::min<std::uint64_t>(most, room - position)), want);
}

std::span<const std::uint8_t> ForwardCursor::at(std::uint64_t position, std::uint32_t need) {
  // Reuses the held span when `position` lies inside it with at least `need` bytes left from
  // there; otherwise it reloads from `position`.
  if (position >= start_ && position - start_ <= bytes_.size() && need <= bytes_.size() - (position - start_)) {
    return bytes_.subspan(static_cast<std::size_t>(position - start_));
  }
  start_ = position;
  bytes_ = readForward(analysis_, position, need, want_);
  return bytes_;
}

std::span<const std::uint8_t> readAt(RawAnalysis& analysis, std::uint64_t position, std::uint32_t need) {
  std::uint64_t offset = 0;
  if (!volumeOffset(analysis, position, offset)) return {};
  return analysis.reader.fetch(offset, need).from(offset);
}

std::uint64_t bytesToVolumeEnd(const RawAnalysis& analysis) {
  const std::uint64_t volume = analysis.reader.volumeBytes();
  // A hit at or past the volume's end has no room: 0.
  return analysis.hitOffset < volume ? volume - analysis.hitOffset : 0;
}

RawSize sizeWithinVolume(RawAnalysis& analysis, std::uint64_t size) {
  const std::uint64_t room = bytesToVolumeEnd(analysis);
  // Only a size that had to be cut marks the outcome estimated; a size that fits leaves the status
  // as it was.
  if (size <= room) return size;
  analysis.outcome.status = RawHitStatus::estimated;
  return room;
}

}  // namespace orvicel::media
