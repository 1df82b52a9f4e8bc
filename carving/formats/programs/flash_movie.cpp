#include "carving/formats/programs/flash_movie.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using media::littleEndianAt;

constexpr std::uint32_t swfHeaderBytes = 8;
constexpr std::uint32_t smallestMovie = 17;
constexpr std::uint32_t largestMovie = 500 * 1024 * 1024;
// Versions have followed the players and AIR well past 16.
constexpr std::uint8_t newestVersion = 64;
constexpr std::uint32_t inflateChunk = 64 * 1024;
constexpr std::uint32_t inflateLimit = 1'000'000;

struct Inflater {
  z_stream stream{};
  bool ready = false;
  Inflater() { ready = inflateInit(&stream) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

// Inflates the movie body only to count the compressed bytes; the output
// is thrown away. The body may not inflate to more than the header says.
RawSize compressedMovieSize(RawAnalysis& analysis, std::uint32_t inflatedBytes) {
  Inflater inflater;
  if (!inflater.ready) return rawSizeRejected;
  std::array<std::uint8_t, inflateChunk> sink;
  const std::uint64_t bodyLimit = inflatedBytes - swfHeaderBytes;
  std::uint64_t position = swfHeaderBytes;
  while (media::takeStep(analysis, inflateLimit)) {
    const auto input = media::readForwardUpTo(analysis, position, inflateChunk, inflateChunk);
    if (input.empty()) break;
    const std::size_t offered = std::min<std::size_t>(input.size(), inflateChunk);
    inflater.stream.next_in = const_cast<Bytef*>(input.data());  // zlib does not write its input
    inflater.stream.avail_in = static_cast<uInt>(offered);
    int result = Z_OK;
    while (result == Z_OK && inflater.stream.avail_in != 0) {
      inflater.stream.next_out = sink.data();
      inflater.stream.avail_out = static_cast<uInt>(sink.size());
      result = inflate(&inflater.stream, Z_NO_FLUSH);
      if (inflater.stream.total_out > bodyLimit) result = Z_DATA_ERROR;
    }
    position += offered - inflater.stream.avail_in;
    if (result == Z_STREAM_END) {
      analysis.outcome.status = RawHitStatus::verified;
      return position;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) break;
  }
  // A stream that breaks off or goes bad: the movie ends where it did.
  if (inflater.stream.total_out == 0) return rawSizeRejected;
  analysis.outcome.status = RawHitStatus::estimated;
  return media::sizeWithinVolume(analysis, position);
}

}  // namespace

RawSize analyseSwf(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  const bool compressed = media::hasTextAt(head, 0, "CWS");
  if (!compressed && !media::hasTextAt(head, 0, "FWS")) return rawSizeRejected;
  const std::uint8_t version = head.size() > 3 ? head[3] : 0;
  const std::uint32_t declared = littleEndianAt<std::uint32_t>(head, 4);
  if (version == 0 || version > newestVersion || declared < smallestMovie || declared > largestMovie) {
    return rawSizeRejected;
  }
  if (compressed) return compressedMovieSize(analysis, declared);
  return media::sizeWithinVolume(analysis, declared);
}

}  // namespace orvicel
