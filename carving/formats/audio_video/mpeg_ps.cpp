#include "carving/formats/audio_video/mpeg_ps.h"

#include <algorithm>
#include <array>
#include <optional>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint8_t packHeader = 0xBA;
constexpr std::uint8_t systemHeader = 0xBB;
constexpr std::uint8_t firstStreamId = 0xBC;  // program stream map, then padding and elementary streams
constexpr std::uint8_t programEnd = 0xB9;
constexpr std::uint32_t longestHead = 14 + 7;  // an MPEG-2 pack header with its most stuffing
constexpr std::uint32_t packetLimit = 20'000'000;
constexpr std::uint32_t programStreamReadAhead = 512 * 1024;

// The bytes of the element whose start code begins `bytes`; 0 when there is
// none that belongs to a program stream.
std::uint64_t elementBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1) return 0;
  const std::uint8_t code = bytes[3];
  if (code == programEnd) return 4;
  if (code == packHeader) {
    if ((bytes[4] >> 6) == 0x01) return bytes.size() < 14 ? 0 : 14 + (bytes[13] & 0x07u);  // MPEG-2
    return (bytes[4] >> 4) == 0x02 ? 12 : 0;                                             // MPEG-1
  }
  if (code == systemHeader || code >= firstStreamId) return 6 + media::bigEndianAt<std::uint32_t>(bytes, 4, 2);
  return 0;
}

// The system clock reference of a pack header (its 33-bit base), or nothing
// for an element that is no pack header.
std::optional<std::uint64_t> clockReference(std::span<const std::uint8_t> pack) {
  if (pack.size() < 12 || pack[3] != packHeader) return std::nullopt;
  const std::uint64_t b4 = pack[4], b5 = pack[5], b6 = pack[6], b7 = pack[7], b8 = pack[8];
  if ((b4 >> 6) == 0x01) {
    return (b4 >> 3 & 7) << 30 | (b4 & 3) << 28 | b5 << 20 | (b6 >> 3) << 15 | (b6 & 3) << 13 | b7 << 5 | b8 >> 3;
  }
  return (b4 >> 1 & 7) << 30 | b5 << 22 | (b6 >> 1) << 15 | b7 << 7 | b8 >> 1;
}

}  // namespace

RawSize analyseMpegPs(RawAnalysis& analysis) {
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  std::uint64_t position = 0;
  bool sawPacket = false;
  std::uint64_t lastClock = 0;
  while (position < room && media::takeStep(analysis, packetLimit)) {
    const auto element = media::readForwardUpTo(analysis, position, longestHead, programStreamReadAhead);
    const std::uint64_t length = elementBytes(element);
    if (length == 0 || (position == 0 && element[3] != packHeader)) break;
    // A clock that goes back starts another stream: the next file's.
    if (const auto clock = clockReference(element)) {
      if (*clock < lastClock) break;
      lastClock = *clock;
    }
    position += length;
    if (element[3] == programEnd) {
      analysis.outcome.status = RawHitStatus::verified;
      break;
    }
    sawPacket = sawPacket || element[3] >= firstStreamId;
  }
  return sawPacket ? media::sizeWithinVolume(analysis, position) : rawSizeRejected;
}

namespace {

constexpr std::uint64_t coarseProbeStep = 64 * 1024;
constexpr std::uint64_t fineProbeStep = 2 * 1024;
constexpr std::uint64_t shortestEndStream = 16 * 1024;
constexpr std::uint64_t longestEndStream = 1024ull * 1024 * 1024;
constexpr std::uint32_t probeBytes = 512;
constexpr std::uint32_t mostProgramStreamSteps = 1'000'000;
constexpr std::array<std::uint8_t, 4> programEndCode{0x00, 0x00, 0x01, 0xB9};
constexpr std::array<std::uint8_t, 4> sequenceEndCode{0x00, 0x00, 0x01, 0xB7};

bool hasCodeAt(RawAnalysis& analysis, std::uint64_t position, const std::array<std::uint8_t, 4>& code) {
  const auto bytes = media::readAt(analysis, position, probeBytes);
  return bytes.size() >= code.size() && std::equal(code.begin(), code.end(), bytes.begin());
}

std::uint64_t nextUnitBoundary(const RawAnalysis& analysis, std::uint64_t position) {
  const std::uint64_t unit = analysis.reader.unitBytes();
  return (position / unit + 1) * unit;
}

}  // namespace

RawSize analyseMpegPsEnd(RawAnalysis& analysis) {
  std::uint64_t position = coarseProbeStep;
  std::uint64_t step = coarseProbeStep;
  while (media::takeStep(analysis, mostProgramStreamSteps)) {
    if (position >= longestEndStream) return media::sizeWithinVolume(analysis, nextUnitBoundary(analysis, position));
    if (media::readAt(analysis, position, probeBytes).empty() || !hasCodeAt(analysis, position, programEndCode)) {
      if (step != coarseProbeStep) break;
      // Not every 64 KiB: the stream is looked at 2 KiB at a time from the
      // last place that had one.
      position -= step;
      step = fineProbeStep;
      position += step;
      continue;
    }
    position += step;
  }
  if (position < shortestEndStream || position == step) return rawSizeRejected;
  // The last step read whole: the sequence end code that lies wholly in it.
  const std::uint64_t from = position - step;
  const auto last = media::readForwardUpTo(analysis, from, static_cast<std::uint32_t>(step), static_cast<std::uint32_t>(step));
  const auto found = std::search(last.begin(), last.end(), sequenceEndCode.begin(), sequenceEndCode.end());
  if (found == last.end()) return media::sizeWithinVolume(analysis, nextUnitBoundary(analysis, position));
  std::uint64_t end = from + static_cast<std::uint64_t>(found - last.begin()) + sequenceEndCode.size();
  const auto behind = last.subspan(static_cast<std::size_t>(end - from));
  if (behind.size() >= programEndCode.size() && std::equal(programEndCode.begin(), programEndCode.end(), behind.begin()))
    end += programEndCode.size();
  return media::sizeWithinVolume(analysis, end);
}

}  // namespace orvicel
