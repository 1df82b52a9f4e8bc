/*
 * Sizes AIFF and AU sound files from the header in the hit's unit alone. AIFF uses the big-endian
 * FORM size plus its 8-byte header, and AU uses its data offset plus its data size.
 */
#include "carving/formats/audio_video/sized_sound.h"

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using media::bigEndianAt;
using media::hasTextAt;

constexpr std::uint32_t auHeaderBytes = 24;
constexpr std::uint32_t auUnknownSize = 0xFFFFFFFF;

}  // namespace

RawSize analyseAiff(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!hasTextAt(head, 0, "FORM") || !(hasTextAt(head, 8, "AIFF") || hasTextAt(head, 8, "AIFC"))) {
    return rawSizeRejected;
  }
  const std::uint32_t declared = bigEndianAt<std::uint32_t>(head, 4);
  // A FORM must hold at least its 4-byte form type.
  if (declared < 4) return rawSizeRejected;
  // A declared size of 1000, for example, gives a 1008-byte file.
  return media::sizeWithinVolume(analysis, 8 + std::uint64_t{declared});
}

RawSize analyseAu(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!hasTextAt(head, 0, ".snd")) return rawSizeRejected;
  const std::uint32_t dataOffset = bigEndianAt<std::uint32_t>(head, 4);
  const std::uint32_t dataBytes = bigEndianAt<std::uint32_t>(head, 8);
  if (dataOffset < auHeaderBytes) return rawSizeRejected;
  // With the size all ones, only the bytes up to the data are counted, and endUnknown lets the
  // next file end the sound.
  if (dataBytes == auUnknownSize) {
    analysis.outcome.endUnknown = true;
    return media::sizeWithinVolume(analysis, dataOffset);
  }
  // The sum is taken in 64 bits, so an offset and a size that are both near 4 GiB cannot wrap.
  return media::sizeWithinVolume(analysis, std::uint64_t{dataOffset} + dataBytes);
}

}  // namespace orvicel
