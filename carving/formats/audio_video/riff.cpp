#include "carving/formats/audio_video/riff.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint64_t riffChunkHeaderBytes = 8;
constexpr std::uint64_t listHeaderBytes = 12;
constexpr std::uint32_t extensionChunkLimit = 100'000;
// Chunks walked in a file whose size was never written: an hour of video
// has some hundred thousand.
constexpr std::uint32_t mostRiffChunks = 2'000'000;
constexpr std::uint32_t riffChunkReadAhead = 64 * 1024;

// A writer that could not go back (a pipe, a recorder that stopped) leaves
// the size it meant to fill in later as 0 or all ones.
bool isPlaceholderSize(std::uint32_t size) { return size == 0 || size == 0xFFFFFFFF; }

// Chunk identifiers are letters, digits and spaces ("fmt ", "00dc", "idx1").
bool isChunkId(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::all_of(bytes.begin(), bytes.begin() + 4, [](std::uint8_t byte) {
           return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                  byte == ' ';
         });
}

struct RiffExtent {
  std::uint64_t end = 0;     // from the hit's start
  bool endUnknown = false;   // a chunk of unwritten size runs on from `end`
};

// Walks the chunks from `position` while they look like chunks and lie
// within the volume. A list of unwritten size is walked into (its chunks
// follow its header), any other chunk of unwritten size leaves the end
// unknown: the sound of a WAV, which has no structure to follow.
RiffExtent walkChunks(RawAnalysis& analysis, std::uint64_t position) {
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  while (position < room && media::takeStep(analysis, mostRiffChunks)) {
    const auto header = media::readForwardUpTo(analysis, position, listHeaderBytes, riffChunkReadAhead);
    // A RIFF chunk is never inside another: the next file, or an AVI's
    // extension, begins there.
    if (header.size() < riffChunkHeaderBytes || !isChunkId(header) || media::hasTextAt(header, 0, "RIFF")) break;
    const std::uint32_t size = media::littleEndianAt<std::uint32_t>(header, 4);
    if (isPlaceholderSize(size) && media::hasTextAt(header, 0, "LIST") && header.size() >= listHeaderBytes) {
      position += listHeaderBytes;
      continue;
    }
    if (size == 0xFFFFFFFF || (size == 0 && media::hasTextAt(header, 0, "data"))) return {position, true};
    const std::uint64_t next = position + riffChunkHeaderBytes + size + (size & 1);
    if (next > room) break;
    position = next;
  }
  return {position, false};
}

// Where the RIFF chunk whose header `head` lies at `start` ends: its size,
// or, when the size was never written, its chunks; none when it is too
// short to hold its form type, or a size never written is followed by no
// chunk.
std::optional<RiffExtent> riffExtent(RawAnalysis& analysis, std::uint64_t start, std::span<const std::uint8_t> head) {
  const std::uint32_t declared = media::littleEndianAt<std::uint32_t>(head, 4);
  if (!isPlaceholderSize(declared)) {
    if (declared < 4) return std::nullopt;
    return RiffExtent{start + riffChunkHeaderBytes + declared, false};
  }
  const RiffExtent walked = walkChunks(analysis, start + listHeaderBytes);
  if (walked.end == start + listHeaderBytes && !walked.endUnknown) return std::nullopt;
  return walked;
}

// The extent of the RIFF chunk at the hit when its form type (and the chunk
// that must follow it) match; none otherwise.
std::optional<RiffExtent> hitExtent(RawAnalysis& analysis, std::string_view form, std::string_view firstChunk) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "RIFF") || !media::hasTextAt(head, 8, form)) return std::nullopt;
  if (!firstChunk.empty() && !media::hasTextAt(head, 12, firstChunk)) return std::nullopt;
  return riffExtent(analysis, 0, head);
}

// A file whose end is not known is ended by the next file the walk meets.
RawSize sizeOf(RawAnalysis& analysis, const std::optional<RiffExtent>& extent) {
  if (!extent) return rawSizeRejected;
  analysis.outcome.endUnknown = extent->endUnknown;
  return media::sizeWithinVolume(analysis, extent->end);
}

}  // namespace

RawSize analyseWav(RawAnalysis& analysis) { return sizeOf(analysis, hitExtent(analysis, "WAVE", {})); }

RawSize analyseCdxa(RawAnalysis& analysis) { return sizeOf(analysis, hitExtent(analysis, "CDXA", "fmt ")); }

RawSize analyseAvi(RawAnalysis& analysis) {
  std::optional<RiffExtent> extent = hitExtent(analysis, "AVI ", "LIST");
  while (extent && !extent->endUnknown && extent->end < media::bytesToVolumeEnd(analysis) &&
         media::takeStep(analysis, extensionChunkLimit)) {
    const auto next = media::readAt(analysis, extent->end, 12);
    if (next.empty() || !media::hasTextAt(next, 0, "RIFF") || !media::hasTextAt(next, 8, "AVIX")) break;
    const std::optional<RiffExtent> extension = riffExtent(analysis, extent->end, next);
    if (!extension) break;
    extent = extension;
  }
  return sizeOf(analysis, extent);
}

}  // namespace orvicel
