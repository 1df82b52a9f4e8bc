/*
 * Writes and reads the stream form described in compressed_stream.h, using BlockCompressor and
 * BlockDecompressor. forEachPiece cuts an area the same way on both sides: one piece up to
 * singleBlockStreamLimit, otherwise 5 MiB pieces. Because of that, the reader, given only the
 * area's length, expects the same sequence of blocks the writer produced. Buffers come from
 * tryBuffer, so running out of memory becomes a failed result instead of an exception. One block
 * buffer and one coder object serve every piece in turn.
 */
#include "core/compression/compressed_stream.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "core/compression/block_codec.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

// The largest block a piece can take: a stored 5 MiB piece and its header
// fit well inside it.
constexpr std::uint64_t pieceBlockLimit = 0x510000;

bool isSingleBlock(std::uint64_t length) { return length <= singleBlockStreamLimit; }

// The areas a stream of `length` bytes is cut into.
template <typename Area, typename Visit>
bool forEachPiece(Area area, Visit&& visit) {
  // A visit returning false stops the walk and makes the whole call false.
  if (isSingleBlock(area.size())) return visit(area);
  for (std::size_t at = 0; at < area.size(); at += streamPieceBytes) {
    // Example: a 12 MiB area gives 5 MiB pieces at 0 and at 5 MiB, and a 2 MiB piece at 10 MiB.
    if (!visit(area.subspan(at, std::min<std::size_t>(streamPieceBytes, area.size() - at)))) return false;
  }
  return true;
}

// An empty result means the allocation failed; a request for zero bytes also gives an empty one,
// and callers treat both as failure.
std::vector<std::uint8_t> tryBuffer(std::uint64_t bytes) {
  std::vector<std::uint8_t> buffer;
  try {
    buffer.resize(bytes);
  } catch (const std::bad_alloc&) {
    buffer.clear();
  }
  return buffer;
}

}  // namespace

std::optional<CompressedStreamWritten> writeCompressedStream(ByteSink& sink, std::span<const std::uint8_t> area) {
  CompressedStreamWritten written;
  if (area.empty()) return written;
  // The buffer is sized for the largest piece plus codec slack, which is the destination size
  // compress requires.
  const std::uint64_t largestPiece = isSingleBlock(area.size()) ? area.size() : streamPieceBytes;
  std::vector<std::uint8_t> block = tryBuffer(blockCompressBound(largestPiece));
  const auto compressor = std::make_unique<BlockCompressor>();
  if (block.empty()) return std::nullopt;
  // Only the multi-piece form puts a size before each block; for a single block the reader takes
  // its size from storedBytes.
  const bool prefixed = !isSingleBlock(area.size());
  const bool ok = forEachPiece(area, [&](std::span<const std::uint8_t> piece) {
    const std::size_t blockBytes = compressor->compress(piece, block);
    if (blockBytes == 0) return false;
    if (prefixed) {
      std::uint8_t prefix[4];
      storeLittleEndian<std::uint32_t>(prefix, static_cast<std::uint32_t>(blockBytes));
      if (!sink.write(prefix)) return false;
      written.bytesWritten += sizeof prefix;
    }
    if (!sink.write(std::span<const std::uint8_t>(block).first(blockBytes))) return false;
    written.bytesWritten += blockBytes;
    // Overwritten for each piece, so it ends as the last piece's block size.
    written.lastBlockBytes = static_cast<std::uint32_t>(blockBytes);
    return true;
  });
  if (!ok) return std::nullopt;
  return written;
}

bool readCompressedStream(ByteSource& source, std::span<std::uint8_t> area, std::uint64_t storedBytes) {
  if (area.empty()) return true;
  const auto decompressor = std::make_unique<BlockDecompressor>();
  std::uint64_t storedLeft = storedBytes;
  const auto readPiece = [&](std::span<std::uint8_t> piece, std::uint64_t blockBytes, std::vector<std::uint8_t>& block) {
    // The storedLeft check keeps the total read within storedBytes; the block.size() check keeps
    // the read inside the buffer.
    if (blockBytes > storedLeft || blockBytes > block.size()) return false;
    storedLeft -= blockBytes;
    const std::span<std::uint8_t> bytes = std::span<std::uint8_t>(block).first(static_cast<std::size_t>(blockBytes));
    if (!source.read(bytes)) return false;
    const std::optional<std::size_t> decoded = decompressor->decompress(bytes, piece);
    // A block that decodes to fewer bytes than its piece counts as damage.
    return decoded && *decoded == piece.size();
  };

  if (isSingleBlock(area.size())) {
    // A valid block is never larger than its area stored behind a header.
    if (storedBytes > blockCompressBound(area.size())) return false;
    std::vector<std::uint8_t> block = tryBuffer(storedBytes);
    return !block.empty() && readPiece(area, storedBytes, block);
  }
  // pieceBlockLimit exceeds any block a 5 MiB piece can give (5 MiB plus 400), so a larger prefix
  // fails readPiece before anything is read into the buffer.
  std::vector<std::uint8_t> block = tryBuffer(pieceBlockLimit);
  if (block.empty()) return false;
  return forEachPiece(area, [&](std::span<std::uint8_t> piece) {
    std::uint8_t prefix[4];
    if (storedLeft < sizeof prefix || !source.read(prefix)) return false;
    storedLeft -= sizeof prefix;
    return readPiece(piece, loadLittleEndian<std::uint32_t>(prefix), block);
  });
}

}  // namespace orvicel
