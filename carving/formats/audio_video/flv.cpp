#include "carving/formats/audio_video/flv.h"

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using media::bigEndianAt;

constexpr std::uint32_t flvTagHeaderBytes = 11;
constexpr std::uint32_t sizeFieldBytes = 4;
constexpr std::uint32_t tagLimit = 10'000'000;
constexpr std::uint32_t tagReadAhead = 256 * 1024;

bool isTagType(std::uint8_t type) {
  switch (type & 0x1F) {  // the top bits mark filtered (encrypted) tags
    case 8:                 // audio
    case 9:                 // video
    case 18:                // script data
      return (type & 0xC0) == 0;
    default:
      return false;
  }
}

}  // namespace

// Each tag is taken only when the size stored behind it matches it, so the
// walk ends at the file's last whole tag, whatever lies behind it.
RawSize analyseFlv(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "FLV")) return rawSizeRejected;
  const std::uint32_t headerBytes = bigEndianAt<std::uint32_t>(head, 5);
  if (headerBytes < 9 || headerBytes > head.size()) return rawSizeRejected;

  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  std::uint64_t end = std::uint64_t{headerBytes} + sizeFieldBytes;
  std::uint32_t tags = 0;
  analysis.outcome.status = RawHitStatus::verified;
  while (media::takeStep(analysis, tagLimit)) {
    const auto tag = media::readForwardUpTo(analysis, end, flvTagHeaderBytes, tagReadAhead);
    if (tag.size() < flvTagHeaderBytes || !isTagType(tag[0])) break;
    const std::uint64_t tagBytes = flvTagHeaderBytes + bigEndianAt<std::uint32_t>(tag, 1, 3);
    if (tagBytes + sizeFieldBytes > room - end) {
      analysis.outcome.status = RawHitStatus::estimated;  // cut by the volume's end
      end = room;
      break;
    }
    const auto trailer = media::readForward(analysis, end + tagBytes, sizeFieldBytes, tagReadAhead);
    if (bigEndianAt<std::uint32_t>(trailer, 0) != tagBytes) break;
    end += tagBytes + sizeFieldBytes;
    ++tags;
  }
  return tags == 0 ? rawSizeRejected : media::sizeWithinVolume(analysis, end);
}

}  // namespace orvicel
