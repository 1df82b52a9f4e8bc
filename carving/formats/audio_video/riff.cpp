#include "carving/formats/audio_video/riff.h"

#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint64_t riffHeaderBytes = 8;
constexpr std::uint32_t extensionChunkLimit = 100'000;

// The bytes of the RIFF chunk at the hit when its form type (and the chunk
// that must follow it) match; 0 otherwise. A chunk too short to hold its
// form type is no file.
std::uint64_t riffChunkBytes(const RawAnalysis& analysis, std::string_view form, std::string_view firstChunk) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "RIFF") || !media::hasTextAt(head, 8, form)) return 0;
  if (!firstChunk.empty() && !media::hasTextAt(head, 12, firstChunk)) return 0;
  const std::uint32_t declared = media::littleEndianAt<std::uint32_t>(head, 4);
  return declared < form.size() ? 0 : riffHeaderBytes + declared;
}

}  // namespace

RawSize analyseWav(RawAnalysis& analysis) {
  return media::sizeWithinVolume(analysis, riffChunkBytes(analysis, "WAVE", {}));
}

RawSize analyseCdxa(RawAnalysis& analysis) {
  return media::sizeWithinVolume(analysis, riffChunkBytes(analysis, "CDXA", "fmt "));
}

RawSize analyseAvi(RawAnalysis& analysis) {
  std::uint64_t size = riffChunkBytes(analysis, "AVI ", "LIST");
  if (size == 0) return rawSizeRejected;
  while (size < media::bytesToVolumeEnd(analysis) && media::takeStep(analysis, extensionChunkLimit)) {
    const auto next = media::readAt(analysis, size, 12);
    if (next.empty() || !media::hasTextAt(next, 0, "RIFF") || !media::hasTextAt(next, 8, "AVIX")) break;
    size += riffHeaderBytes + media::littleEndianAt<std::uint32_t>(next, 4);
  }
  return media::sizeWithinVolume(analysis, size);
}

}  // namespace orvicel
