// The block codec of scan session files: a fast LZ77 coder of the level-1
// family, in which a match names its source by the 12-bit hash of the three
// bytes there instead of an offset. The coder and the decoder keep the same
// table of "last position seen with this hash", so the decoder finds the
// source without it ever being written.
//
// A block is a header and a body (little-endian throughout):
//   byte 0   flags: bit 0 compressed (else stored), bit 1 long header,
//            bits 2-3 level (01), bit 6 set; 0x44 | c short, 0x46 | c long
//   short    (uncompressed length below 216) byte 1 total size, byte 2 length
//   long     u32 total size at +1, u32 length at +5
//   body     stored: the bytes as they are; compressed: 32-bit control words
//            each followed by the up to 31 items its bits describe (bit 0
//            first, bit 31 the end marker): 0 a literal byte, 1 a match item
//            (u16 v, v & 0xF != 0: length (v & 0xF) + 2; else u24 v, length
//            v >> 16), its source the table's position for (v >> 4) & 0xFFF.
// Every block is coded on its own, with a fresh table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

// Longest source a block may hold.
inline constexpr std::size_t blockCodecMaxLength = 0xFFFFFE6F;
// Room a block may need beyond its source's length.
inline constexpr std::size_t blockCodecSlack = 400;
inline constexpr std::size_t blockHashSlots = 4096;

constexpr std::size_t blockCompressBound(std::size_t length) { return length + blockCodecSlack; }

// The header of a block, as read from its first bytes.
struct BlockHeader {
  bool compressed = false;
  std::size_t headerBytes = 0;
  std::size_t blockBytes = 0;  // header included
  std::size_t length = 0;      // uncompressed
};

// Reads the header at the start of `bytes`; none when the bytes are too few
// for it or its flags are not those of a level-1 block.
std::optional<BlockHeader> readBlockHeader(std::span<const std::uint8_t> bytes);

class BlockCompressor {
 public:
  // Codes `source` into `destination`, which must hold
  // blockCompressBound(source.size()) bytes. Returns the block's size; 0
  // when the source is empty, longer than blockCodecMaxLength or the
  // destination too small. A source that does not shrink is stored.
  std::size_t compress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination);

 private:
  struct Slot {
    std::uint32_t value = 0;     // the three bytes last seen with this hash
    std::uint32_t position = 0;  // where, plus one; 0: none yet
  };

  std::size_t compressBody(std::span<const std::uint8_t> source, std::span<std::uint8_t> body);

  std::array<Slot, blockHashSlots> slots_{};
};

class BlockDecompressor {
 public:
  // Decodes the block at the start of `block` into `destination`. Returns
  // the uncompressed length; none when the block is damaged: its header
  // does not fit the bytes given or the destination, an item runs past the
  // block, or a match names a source not yet written.
  std::optional<std::size_t> decompress(std::span<const std::uint8_t> block, std::span<std::uint8_t> destination);

 private:
  bool decodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out);

  // Where each hash was last seen, plus one; 0: none yet.
  std::array<std::uint32_t, blockHashSlots> positions_{};
};

}  // namespace orvicel
