// How a memory area of any length is kept in a file as blocks of the block
// codec. An area of up to 10 MiB is one block with nothing around it; a
// larger one is cut into pieces of 5 MiB (the last one shorter), each
// written as its u32 block size and the block. The stream says neither its
// length nor its form: the reader is told the area's length (kept elsewhere
// by the caller) and decides the form from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

inline constexpr std::uint64_t singleBlockStreamLimit = 0xA00000;
inline constexpr std::uint64_t streamPieceBytes = 0x500000;

// Where a stream is written to and read from, in order.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when not all of the bytes could be written.
  virtual bool write(std::span<const std::uint8_t> bytes) = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills all of `bytes`; false on a failed or short read.
  virtual bool read(std::span<std::uint8_t> bytes) = 0;
};

struct CompressedStreamWritten {
  std::uint64_t bytesWritten = 0;    // blocks and their size prefixes
  std::uint32_t lastBlockBytes = 0;  // size of the last block written
};

// Writes `area` as a stream; none when a write failed or no memory was had.
std::optional<CompressedStreamWritten> writeCompressedStream(ByteSink& sink, std::span<const std::uint8_t> area);

// The longest area a stream of `storedBytes` bytes can hold: no item of a
// block stands for more than 85 times its own bytes (a 3-byte match of 255).
// A length beyond it is damage, seen before any room is made for the area.
constexpr std::uint64_t compressedStreamLongestArea(std::uint64_t storedBytes) { return storedBytes * 85; }

// Reads a stream of `storedBytes` bytes in all back into `area`, whose size
// is the length the stream was written from. False for a damaged stream: a
// failed read, a piece larger than any piece can be, sizes that do not fit
// what was read or the room left, or more bytes than `storedBytes`.
bool readCompressedStream(ByteSource& source, std::span<std::uint8_t> area, std::uint64_t storedBytes);

}  // namespace orvicel
