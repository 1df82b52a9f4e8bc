/*
 * Decodes LZNT1 data. decompressLznt1Unit walks chunks that lie back to back and passes each to
 * decompressLznt1Chunk. That function sizes the chunk by its header and calls decodeLznt1Chunk,
 * which sends compressed data to decodeCompressed and copies stored data. Each chunk fills its own
 * 4,096-byte slot.
 */
#include "filesystems/ntfs/lznt1.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "core/little_endian.h"

namespace orvicel {
namespace {

constexpr std::uint16_t chunkCompressed = 0x8000;
constexpr std::uint16_t chunkSizeMask = 0x0FFF;

// A back-reference token splits its 16 bits between offset and length by
// how far into the chunk it stands: the further, the more offset bits.
struct TokenSplit {
  unsigned lengthBits = 12;
};
TokenSplit splitAt(std::size_t produced) {
  TokenSplit split;
  // Starting from 12 length bits, one bit moves to the offset for each halving of produced - 1
  // above 15. Example: produced 16 keeps 12, 17 gives 11, and 4,096 gives 4, leaving 12 offset
  // bits.
  for (std::size_t reach = produced - 1; reach >= 0x10; reach >>= 1) --split.lengthBits;
  return split;
}

std::size_t decodeCompressed(std::span<const std::uint8_t> data, std::span<std::uint8_t, lznt1ChunkBytes> out) {
  std::size_t in = 0;
  std::size_t produced = 0;
  while (in < data.size() && produced < out.size()) {
    // Each flag byte governs up to eight items, low bit first: a 0 bit is a literal byte, a 1 bit
    // a two-byte back-reference.
    const std::uint8_t flags = data[in++];
    for (int bit = 0; bit < 8 && in < data.size() && produced < out.size(); ++bit) {
      if ((flags >> bit & 1) == 0) {
        out[produced++] = data[in++];
        continue;
      }
      // With nothing produced a token has nowhere to point back to, and splitAt needs produced
      // above 0.
      if (data.size() - in < 2 || produced == 0) return 0;
      const std::uint16_t token = loadLittleEndian<std::uint16_t>(data.data() + in);
      in += 2;
      const TokenSplit split = splitAt(produced);
      const std::size_t back = (token >> split.lengthBits) + 1u;
      // Example with 12 length bits: token 0x1005 copies 8 bytes from 2 bytes back.
      const std::size_t length = (token & ((1u << split.lengthBits) - 1)) + 3u;
      if (back > produced) return 0;
      // Byte by byte: the copy may overlap what it produces (runs).
      const std::size_t copy = std::min(length, out.size() - produced);
      for (std::size_t i = 0; i < copy; ++i, ++produced) out[produced] = out[produced - back];
    }
  }
  return produced;
}

// The bytes of the chunk at the stream's start, header included; 0 at a 0
// header or when the stream is shorter than the header says.
std::size_t lznt1ChunkLength(std::span<const std::uint8_t> stream) {
  if (stream.size() < 2) return 0;
  const std::uint16_t header = loadLittleEndian<std::uint16_t>(stream.data());
  if (header == 0) return 0;
  // Example: header 0xB005 gives 8 bytes with the header, leaving 6 bytes of data; bit 15 marks
  // the chunk compressed.
  const std::size_t length = (header & chunkSizeMask) + 3u;
  return length <= stream.size() ? length : 0;
}

}  // namespace

std::size_t decodeLznt1Chunk(std::span<const std::uint8_t> chunk, std::span<std::uint8_t, lznt1ChunkBytes> out) {
  const ActivityScope activity{ActivityId::decodeLznt1Chunk};
  const std::size_t length = lznt1ChunkLength(chunk);
  if (length == 0) return 0;
  const std::uint16_t header = loadLittleEndian<std::uint16_t>(chunk.data());
  const auto data = chunk.subspan(2, length - 2);
  if ((header & chunkCompressed) != 0) return decodeCompressed(data, out);
  // Stored as it is: (header & 0xFFF) + 1 bytes.
  const std::size_t stored = std::min(data.size(), out.size());
  std::memcpy(out.data(), data.data(), stored);
  return stored;
}

Lznt1Step decompressLznt1Chunk(std::span<const std::uint8_t> stream, std::span<std::uint8_t, lznt1ChunkBytes> out) {
  const std::size_t length = lznt1ChunkLength(stream);
  if (length == 0) return {};
  const std::size_t produced = decodeLznt1Chunk(stream.first(length), out);
  // A chunk that decodes to nothing counts as damaged, which ends decompressLznt1Unit.
  if (produced == 0) return {};
  return {length, produced};
}

std::size_t decompressLznt1Unit(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out) {
  const ActivityScope activity{ActivityId::decompressLznt1Unit};
  // Zeroed first, so slots no chunk reaches and the tails of chunks shorter than 4,096 bytes read
  // as zero.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::size_t in = 0;
  std::size_t end = 0;
  for (std::size_t slot = 0; slot < out.size(); slot += lznt1ChunkBytes) {
    std::uint8_t chunk[lznt1ChunkBytes];
    const Lznt1Step step = decompressLznt1Chunk(stored.subspan(in), std::span<std::uint8_t, lznt1ChunkBytes>(chunk));
    if (step.consumed == 0) break;
    // When out is not a multiple of 4,096, the last slot takes only what fits.
    const std::size_t kept = std::min(step.produced, out.size() - slot);
    std::memcpy(out.data() + slot, chunk, kept);
    end = slot + kept;
    in += step.consumed;
  }
  return end;
}

}  // namespace orvicel
