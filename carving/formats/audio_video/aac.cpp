#include "carving/formats/audio_video/aac.h"

#include <algorithm>

#include "carving/formats/audio_video/adts_header.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/formats/audio_video/playing_time_name.h"

namespace orvicel {

namespace {

// The largest frame a 13-bit length can state.
constexpr std::uint32_t largestAdtsFrame = 8'191;
constexpr std::uint32_t adtsReadAhead = 128 * 1024;
constexpr std::uint32_t mostAdtsFrames = 20'000'000;

}  // namespace

RawSize analyseAac(RawAnalysis& analysis) {
  std::uint64_t position = 0;
  std::uint64_t microseconds = 0;
  while (media::takeStep(analysis, mostAdtsFrames)) {
    const auto header = media::readForwardUpTo(analysis, position, largestAdtsFrame, adtsReadAhead);
    // A frame must be readable whole: its length is checked against what is there.
    const AdtsFrame frame = parseAdtsHeader(header, static_cast<std::uint32_t>(std::min<std::size_t>(header.size(), largestAdtsFrame)));
    if (!frame.valid()) break;
    position += frame.length;
    microseconds += frame.durationMicroseconds;
  }
  if (position == 0) return rawSizeRejected;
  analysis.outcome.durationName.assign(playingTimeName(microseconds, u".aac"));
  return media::sizeWithinVolume(analysis, position);
}

}  // namespace orvicel
