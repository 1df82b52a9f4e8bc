/*
 * Recognises PNG data and walks its chunks. pngChunkSpan gives each chunk's full size from its
 * length and type, and walkPngChunks adds these spans from a given chunk until IEND.
 */
#include "carving/formats/pictures/png.h"

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

namespace {

// The signature and the IHDR chunk.
constexpr std::uint64_t firstChunkAfterHeader = 33;
constexpr std::uint64_t chunkFieldBytes = 12;
// A chunk longer than this is taken for damage: pictures split their data
// into IDAT chunks far shorter.
constexpr std::uint64_t longestChunk = 0xA00000;
constexpr std::uint32_t pngChunkReadAhead = 4'096;

bool isChunkTypeByte(std::uint8_t byte, std::uint8_t highest) { return byte >= 0x21 && byte <= highest; }

}  // namespace

bool isPngHeader(std::span<const std::uint8_t> unit) {
  return hasTextAt(unit, 4, "\r\n\x1A\n") && hasTextAt(unit, 12, "IHDR");
}

std::uint64_t pngChunkSpan(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 8) return 0;
  if (!isChunkTypeByte(chunk[4], 0x7A) || !isChunkTypeByte(chunk[5], 0x7A) || !isChunkTypeByte(chunk[6], 0x7F) ||
      !isChunkTypeByte(chunk[7], 0x7A)) {
    return 0;
  }
  // For example, a chunk with 13 data bytes spans 25.
  return std::uint64_t{bigEndianAt<std::uint32_t>(chunk, 0)} + chunkFieldBytes;
}

RawSize analysePng(RawAnalysis& analysis) {
  HitReader hit(analysis);
  return walkPngChunks(hit, firstChunkAfterHeader);
}

RawSize walkPngChunks(HitReader& hit, std::uint64_t position) {
  while (hit.step()) {
    const auto chunk = hit.next(position, 8, pngChunkReadAhead);
    if (chunk.empty()) return hit.estimated(position);
    // IEND carries no data, so it ends 12 bytes after its start.
    if (hasTextAt(chunk, 4, "IEND")) return hit.verified(position + chunkFieldBytes);
    const std::uint64_t span = pngChunkSpan(chunk);
    // A malformed or overlong chunk stops the walk at its start, which goes to roundUpToUnit.
    if (span == 0 || span > longestChunk) return hit.roundUpToUnit(position);
    position += span;
  }
  return hit.roundUpToUnit(position);
}

}  // namespace orvicel
