/*
 * Sizes a transport stream by its sync bytes: one probe every 128 packets while they hold, then,
 * from the last hit, one probe every packet until a miss. The position of that miss is the
 * stream's size, kept only when it passes 128 KiB.
 */
#include "carving/formats/audio_video/mpeg_ts.h"

#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint64_t packetBytes = 188;
constexpr std::uint64_t coarseStep = 128 * packetBytes;
constexpr std::uint64_t shortestStream = 128 * 1024;
constexpr std::uint8_t syncByte = 'G';
constexpr std::uint32_t mostTransportStreamSteps = 50'000'000;

bool syncAt(RawAnalysis& analysis, std::uint64_t position) {
  const auto bytes = media::readAt(analysis, position, 1);
  return !bytes.empty() && bytes[0] == syncByte;
}

}  // namespace

RawSize analyseMpegTs(RawAnalysis& analysis) {
  std::uint64_t position = coarseStep;
  std::uint64_t step = coarseStep;
  while (media::takeStep(analysis, mostTransportStreamSteps)) {
    if (syncAt(analysis, position)) {
      position += step;
    } else if (step == coarseStep) {
      // A miss at 72192, for example, goes back to 48128 and probes 48316 next; steps stay one
      // packet long from then on.
      position -= step;
      step = packetBytes;
      position += step;
    } else {
      break;
    }
  }
  if (position <= shortestStream) return rawSizeRejected;
  analysis.outcome.status = RawHitStatus::verified;
  return media::sizeWithinVolume(analysis, position);
}

}  // namespace orvicel
