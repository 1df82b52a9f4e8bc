#include "carving/formats/models/scene_chunks.h"

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using media::bigEndianAt;
using media::littleEndianAt;

constexpr std::uint32_t mostSceneChunks = 1'000'000;
constexpr std::uint32_t sceneChunkReadAhead = 0x80400;

// How a chunk states its length.
struct ChunkShape {
  std::uint32_t headerBytes;
  std::uint32_t lengthAt;
  bool bigEndian;
  bool lengthIncludesHeader;
  bool padToEven;
};

constexpr ChunkShape threeDsChunk{6, 2, false, true, false};
constexpr ChunkShape iffChunk{8, 4, true, false, true};

// Walks the chunks from `from` and tells whether they tile [from, end)
// exactly; a chunk running past `end` or shorter than its header breaks it.
bool chunksTile(RawAnalysis& analysis, const ChunkShape& shape, std::uint64_t from, std::uint64_t end) {
  std::uint64_t at = from;
  while (at < end && media::takeStep(analysis, mostSceneChunks)) {
    const auto header = media::readForward(analysis, at, shape.headerBytes, sceneChunkReadAhead);
    if (header.empty()) return false;
    std::uint64_t length = shape.bigEndian ? bigEndianAt<std::uint32_t>(header, shape.lengthAt)
                                           : littleEndianAt<std::uint32_t>(header, shape.lengthAt);
    if (!shape.lengthIncludesHeader) length += shape.headerBytes;
    if (shape.padToEven) length += length & 1;
    if (length < shape.headerBytes || length > end - at) return false;
    at += length;
  }
  return at == end;
}

// A main chunk whose length is printable text is most likely text that
// happens to begin "MM": then the first child must be one 3D Studio writes.
bool isPlausibleMainChunk(std::span<const std::uint8_t> head, std::uint32_t mainBytes) {
  bool printable = true;
  for (std::size_t i = 2; i < 6; ++i) printable = printable && head[i] >= 0x20 && head[i] <= 0x7E;
  const std::uint16_t child = littleEndianAt<std::uint16_t>(head, 6);
  const bool knownChild = child == 0x0002 || child == 0x3D3D || child == 0xB000 || child == 0xAFF1;
  return mainBytes >= 12 && (knownChild || !printable);
}

// A Blender block code: letters, digits and NUL padding, beginning with a
// letter ("DATA", "DNA1", "OB\0\0", "ENDB").
bool isBlockCode(std::span<const std::uint8_t> code) {
  if (code.size() < 4 || code[0] < 'A' || code[0] > 'Z') return false;
  for (std::size_t i = 1; i < 4; ++i) {
    const std::uint8_t byte = code[i];
    if (byte != 0 && !(byte >= 'A' && byte <= 'Z') && !(byte >= '0' && byte <= '9')) return false;
  }
  return true;
}

constexpr std::uint32_t blendHeaderBytes = 12;

}  // namespace

RawSize analyse3ds(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (head.size() < 12 || littleEndianAt<std::uint16_t>(head, 0) != 0x4D4D) return rawSizeRejected;
  const std::uint32_t mainBytes = littleEndianAt<std::uint32_t>(head, 2);
  if (!isPlausibleMainChunk(head, mainBytes)) return rawSizeRejected;
  const std::uint32_t firstChildBytes = littleEndianAt<std::uint32_t>(head, 8);
  if (firstChildBytes < threeDsChunk.headerBytes || firstChildBytes > mainBytes - threeDsChunk.headerBytes) {
    return rawSizeRejected;
  }
  analysis.outcome.status = chunksTile(analysis, threeDsChunk, threeDsChunk.headerBytes, mainBytes)
                                ? RawHitStatus::verified
                                : RawHitStatus::estimated;
  return media::sizeWithinVolume(analysis, mainBytes);
}

RawSize analyseLwo(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "FORM") || !media::hasTextAt(head, 8, "LW")) return rawSizeRejected;
  const std::uint64_t formBytes = iffChunk.headerBytes + std::uint64_t{bigEndianAt<std::uint32_t>(head, 4)};
  if (formBytes < 20) return rawSizeRejected;
  analysis.outcome.status = chunksTile(analysis, iffChunk, 12, formBytes) ? RawHitStatus::verified
                                                                          : RawHitStatus::estimated;
  return media::sizeWithinVolume(analysis, formBytes);
}

// Blocks follow the 12-byte header until "ENDB"; a block header holds the
// code, the length of the data behind it, the old address (4 or 8 bytes as
// the header's '_' or '-' says), the type index and the item count.
RawSize analyseBlend(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  if (!media::hasTextAt(head, 0, "BLENDER") || head.size() < blendHeaderBytes) return rawSizeRejected;
  const std::uint8_t pointerMark = head[7];
  const std::uint8_t orderMark = head[8];
  if ((pointerMark != '_' && pointerMark != '-') || (orderMark != 'v' && orderMark != 'V')) return rawSizeRejected;
  const std::uint32_t blockHeaderBytes = pointerMark == '_' ? 20 : 24;
  const bool bigEndian = orderMark == 'V';

  std::uint64_t at = blendHeaderBytes;
  while (media::takeStep(analysis, mostSceneChunks)) {
    const auto block = media::readForward(analysis, at, blockHeaderBytes, sceneChunkReadAhead);
    if (block.empty() || !isBlockCode(block)) break;
    if (media::hasTextAt(block, 0, "ENDB")) {
      analysis.outcome.status = RawHitStatus::verified;
      return at + blockHeaderBytes;
    }
    const std::uint32_t dataBytes = bigEndian ? bigEndianAt<std::uint32_t>(block, 4) : littleEndianAt<std::uint32_t>(block, 4);
    at += blockHeaderBytes + std::uint64_t{dataBytes};
  }
  // No end block: the file was cut or damaged after the last whole block.
  if (at == blendHeaderBytes) return rawSizeRejected;
  analysis.outcome.status = RawHitStatus::estimated;
  return media::sizeWithinVolume(analysis, at);
}

}  // namespace orvicel
