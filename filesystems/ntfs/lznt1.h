// LZNT1, the compression of NTFS compressed files: a compression unit
// (usually 16 clusters) is stored as a sequence of chunks, each holding
// 4,096 bytes of the file, compressed or as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel {

inline constexpr std::size_t lznt1ChunkBytes = 4096;

// One chunk: a u16 header (its low 12 bits + 3 = the chunk's bytes with
// the header, bit 15 = compressed) and its data. Decodes into `out` and
// returns the bytes produced, at most lznt1ChunkBytes; 0 for a chunk that
// is cut short, refers back before its own start, or whose header is 0.
std::size_t decodeLznt1Chunk(std::span<const std::uint8_t> chunk, std::span<std::uint8_t, lznt1ChunkBytes> out);

struct Lznt1Step {
  std::size_t consumed = 0;  // bytes of the stream the chunk took, header included; 0: no chunk
  std::size_t produced = 0;
};

// Decodes the chunk at the start of `stream` (chunks back to back): 0
// consumed at a 0 header, when the stream is shorter than the header says,
// or when the chunk is damaged.
Lznt1Step decompressLznt1Chunk(std::span<const std::uint8_t> stream, std::span<std::uint8_t, lznt1ChunkBytes> out);

// Decompresses one compression unit: chunk i fills out[i x 4096 ...].
// Decoding ends at a 0 header, at the end of the stored bytes, when `out`
// is full or at a damaged chunk. Bytes no chunk supplied are zero. Returns
// the bytes produced up to the end of the last chunk decoded.
std::size_t decompressLznt1Unit(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out);

}  // namespace orvicel
