#include "carving/formats/audio_video/mp3.h"

#include <algorithm>
#include <optional>

#include "carving/formats/audio_video/id3_tags.h"
#include "carving/formats/audio_video/id3v1_in_audio.h"
#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/formats/audio_video/mpeg_audio_frame.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

using media::hasTextAt;

// How far behind the tag the first frame may start (padding, or a tag whose
// size was written short).
constexpr std::uint32_t syncSearchBytes = 0x3000;
constexpr std::uint32_t mpegFrameReadAhead = 512 * 1024;
// About 58 hours of the shortest frames.
constexpr std::uint32_t mostMpegFrames = 8'000'000;
constexpr std::uint32_t minimumFrames = 3;
constexpr std::uint32_t id3v1Bytes = 128;
constexpr std::uint32_t id3v1ExtendedBytes = 227;

// Where the first frame within syncSearchBytes of `from` starts, if any. The
// whole search span is asked for: what a read happens to leave readable
// past the bytes asked for depends on where the scan buffer ended.
std::optional<std::uint64_t> firstFrameFrom(RawAnalysis& analysis, std::uint64_t from) {
  const auto bytes = media::readForwardUpTo(analysis, from, syncSearchBytes + 4, syncSearchBytes + 4);
  const std::size_t searched = bytes.size() < 4 ? 0 : std::min<std::size_t>(bytes.size() - 3, syncSearchBytes);
  for (std::size_t at = 0; at < searched; ++at) {
    if (bytes[at] == 0xFF && parseMpegAudioFrame(bytes.subspan(at)).valid()) return from + at;
  }
  return std::nullopt;
}

// The bytes of the ID3v1 tag (plain, or extended with its plain tag) at
// `position`, or 0 when none lies there whole; what it names fills `names`.
std::uint32_t takeId3v1Tag(RawAnalysis& analysis, std::uint64_t position, SongNames& names) {
  // As many bytes as the longest tail, or the volume holds: see firstFrameFrom.
  const auto bytes =
      media::readForwardUpTo(analysis, position, id3v1ExtendedBytes + id3v1Bytes, id3v1ExtendedBytes + id3v1Bytes);
  std::uint32_t length = 0;
  if (hasTextAt(bytes, 0, "TAG+") && bytes.size() >= id3v1ExtendedBytes) {
    length = hasTextAt(bytes, id3v1ExtendedBytes, "TAG") && bytes.size() >= id3v1ExtendedBytes + id3v1Bytes
                 ? id3v1ExtendedBytes + id3v1Bytes
                 : id3v1ExtendedBytes;
  } else if (hasTextAt(bytes, 0, "TAG") && bytes.size() >= id3v1Bytes) {
    length = id3v1Bytes;
  }
  if (length != 0) readId3v1Names(bytes.first(length), names);
  return length;
}

}  // namespace

bool isMp3Start(std::span<const std::uint8_t> unit) { return unit.size() >= 2 && !(unit[0] == 0xFF && unit[1] == 0xFF); }

RawSize analyseMp3(RawAnalysis& analysis) {
  std::uint64_t position = 0;
  SongNames names;
  if (analysis.unit.empty()) return rawSizeRejected;
  if (analysis.unit[0] != 0xFF) {
    const std::uint64_t tagEnd = id3v2TagEnd(analysis.unit);
    if (tagEnd == 0) return rawSizeRejected;
    readId3v2Names(analysis, tagEnd, names);
    const std::optional<std::uint64_t> firstFrame = firstFrameFrom(analysis, tagEnd);
    if (!firstFrame) {
      // A tag whose audio cannot be found: keep the tag, to whole units.
      setSongName(analysis.outcome.foundName, names.artist, names.title, u".mp3");
      analysis.outcome.status = RawHitStatus::estimated;
      const std::uint64_t unit = analysis.reader.unitBytes();
      return media::sizeWithinVolume(analysis, ceilDiv(tagEnd, unit) * unit);
    }
    position = *firstFrame;
  }

  media::ForwardCursor frameHeaders(analysis, mpegFrameReadAhead);
  const MpegAudioFrame first = parseMpegAudioFrame(frameHeaders.at(position, 4));
  if (!first.valid()) return rawSizeRejected;
  // Every frame of one stream lasts as long as the first.
  const double frameMilliseconds = first.milliseconds();
  double milliseconds = 0;
  std::uint32_t frames = 0;
  RecentFrameStarts frameStarts;
  for (MpegAudioFrame frame = first; frame.valid() && frame.sameStreamAs(first);
       frame = parseMpegAudioFrame(frameHeaders.at(position, 4))) {
    if (!media::takeStep(analysis, mostMpegFrames)) break;
    frameStarts.add(position);
    position += frame.length;
    milliseconds += frameMilliseconds;
    ++frames;
  }
  if (frames < minimumFrames) return rawSizeRejected;
  analysis.outcome.durationMilliseconds = milliseconds;
  analysis.outcome.status = RawHitStatus::verified;
  // A last frame cut by the volume's end leaves no room for a tail tag.
  if (position < media::bytesToVolumeEnd(analysis)) position += takeId3v1Tag(analysis, position, names);
  readId3v1NamesBeforeEnd(analysis, position, frameStarts, names);
  setSongName(analysis.outcome.foundName, names.artist, names.title, u".mp3");
  return media::sizeWithinVolume(analysis, position);
}

}  // namespace orvicel
