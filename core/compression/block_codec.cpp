#include "core/compression/block_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/little_endian.h"

namespace orvicel {
namespace {

constexpr std::uint8_t flagCompressed = 0x01;
constexpr std::uint8_t flagLongHeader = 0x02;
constexpr std::uint8_t flagsLevelOne = 0x44;  // level 01 in bits 2-3, bit 6 always set
constexpr std::uint8_t levelMask = 0x0C;
constexpr std::uint8_t levelOne = 0x04;
constexpr std::size_t shortHeaderBytes = 3;
constexpr std::size_t longHeaderBytes = 9;
constexpr std::size_t longHeaderFromLength = 216;
constexpr std::size_t controlWordBytes = 4;
constexpr std::uint32_t controlWordEmpty = 1u << 31;  // the end marker alone: no item yet
// No match starts in, and no match runs into, the last bytes of a block:
// the decoder copies them as literals without looking at their bits.
constexpr std::size_t literalTailBytes = 10;
constexpr std::size_t untouchedEndBytes = 4;
constexpr std::size_t longestMatch = 255;
constexpr std::size_t shortestLongItem = 18;  // from here on a match takes the 3-byte item

constexpr std::uint32_t hashOf(std::uint32_t threeBytes) { return ((threeBytes >> 12) ^ threeBytes) & 0xFFF; }

std::uint32_t threeBytesAt(const std::uint8_t* at) { return at[0] | (at[1] << 8) | (static_cast<std::uint32_t>(at[2]) << 16); }

std::size_t headerBytesFor(std::size_t length) {
  return length < longHeaderFromLength ? shortHeaderBytes : longHeaderBytes;
}

void writeHeader(std::span<std::uint8_t> block, bool compressed, std::size_t blockBytes, std::size_t length) {
  const std::uint8_t kind = compressed ? flagCompressed : 0;
  if (headerBytesFor(length) == shortHeaderBytes) {
    block[0] = flagsLevelOne | kind;
    block[1] = static_cast<std::uint8_t>(blockBytes);
    block[2] = static_cast<std::uint8_t>(length);
    return;
  }
  block[0] = flagsLevelOne | flagLongHeader | kind;
  storeLittleEndian<std::uint32_t>(&block[1], static_cast<std::uint32_t>(blockBytes));
  storeLittleEndian<std::uint32_t>(&block[5], static_cast<std::uint32_t>(length));
}

// All of the bytes from `first` to `last` (inclusive) are the same.
bool sameRun(const std::uint8_t* first, const std::uint8_t* last) {
  return std::all_of(first, last + 1, [first](std::uint8_t byte) { return byte == *first; });
}

// Short copies are the decoder's inner loop: they go in whole 8-byte words
// where the room behind them allows (the bytes written past the end are
// overwritten by what follows), which costs a fraction of a copy of
// variable length.
constexpr std::size_t wordBytes = 8;

void copyMatch(std::uint8_t* out, std::size_t to, std::size_t from, std::size_t length, std::size_t outLength) {
  if (to - from >= wordBytes && outLength - to >= length + wordBytes) {
    // Each word reads only bytes already written: the source is at least a
    // word behind.
    for (std::size_t i = 0; i < length; i += wordBytes) std::memcpy(out + to + i, out + from + i, wordBytes);
    return;
  }
  // The source overlaps the bytes being written: copy forward, byte by
  // byte, as the coder compared them.
  for (std::size_t i = 0; i < length; ++i) out[to + i] = out[from + i];
}

void copyLiterals(std::uint8_t* to, std::size_t room, std::span<const std::uint8_t> from, std::size_t count) {
  constexpr std::size_t wholeWord = 32;  // a control word describes at most 31 items
  if (count <= wholeWord && room >= wholeWord && from.size() >= wholeWord) {
    std::memcpy(to, from.data(), wholeWord);
    return;
  }
  std::memcpy(to, from.data(), count);
}

}  // namespace

std::optional<BlockHeader> readBlockHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < shortHeaderBytes) return std::nullopt;
  const std::uint8_t flags = bytes[0];
  if ((flags & levelMask) != levelOne) return std::nullopt;
  BlockHeader header;
  header.compressed = (flags & flagCompressed) != 0;
  if ((flags & flagLongHeader) == 0) {
    header.headerBytes = shortHeaderBytes;
    header.blockBytes = bytes[1];
    header.length = bytes[2];
  } else {
    if (bytes.size() < longHeaderBytes) return std::nullopt;
    header.headerBytes = longHeaderBytes;
    header.blockBytes = loadLittleEndian<std::uint32_t>(&bytes[1]);
    header.length = loadLittleEndian<std::uint32_t>(&bytes[5]);
  }
  if (header.blockBytes < header.headerBytes) return std::nullopt;
  return header;
}

std::size_t BlockCompressor::compress(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination) {
  const std::size_t length = source.size();
  if (length == 0 || length > blockCodecMaxLength || destination.size() < blockCompressBound(length)) return 0;
  const std::size_t headerBytes = headerBytesFor(length);
  std::size_t blockBytes = headerBytes + compressBody(source, destination.subspan(headerBytes));
  // A short header holds the block's size in one byte.
  const bool compressed = blockBytes > headerBytes && blockBytes < headerBytes + length &&
                          (headerBytes == longHeaderBytes || blockBytes <= 0xFF);
  if (!compressed) {
    std::memcpy(&destination[headerBytes], source.data(), length);
    blockBytes = headerBytes + length;
  }
  writeHeader(destination, compressed, blockBytes, length);
  return blockBytes;
}

// Codes the body; 0 when it does not pay (the caller then stores the source).
std::size_t BlockCompressor::compressBody(std::span<const std::uint8_t> source, std::span<std::uint8_t> body) {
  slots_.fill({});
  const std::uint8_t* const in = source.data();
  const std::size_t length = source.size();
  // Room for the largest step (a control word and a 3-byte item) must be
  // left before each one; the give-up rule below normally ends a
  // hopeless block long before.
  const std::size_t roomNeeded = controlWordBytes + 3;
  if (body.size() < roomNeeded + controlWordBytes) return 0;
  const std::size_t lastRoom = body.size() - roomNeeded;

  std::size_t out = controlWordBytes;
  std::size_t controlAt = 0;
  std::uint32_t control = controlWordEmpty;
  std::size_t position = 0;
  std::size_t literalsInARow = 0;
  const auto startControlWordIfFull = [&]() {
    if ((control & 1) == 0) return;
    storeLittleEndian<std::uint32_t>(&body[controlAt], (control >> 1) | controlWordEmpty);
    controlAt = out;
    out += controlWordBytes;
    control = controlWordEmpty;
  };

  while (length > literalTailBytes && position < length - literalTailBytes) {
    if ((control & 1) != 0 && position > length / 4 * 3 && out > position - position / 32) return 0;
    startControlWordIfFull();
    if (out > lastRoom) return 0;
    const std::uint32_t here = threeBytesAt(in + position);
    const std::uint32_t hash = hashOf(here);
    Slot& slot = slots_[hash];
    const Slot seen = slot;
    slot = {here, static_cast<std::uint32_t>(position + 1)};
    bool isMatch = false;
    std::size_t from = 0;
    if (seen.position != 0 && seen.value == here) {
      from = seen.position - 1;
      // One byte back is a run: taken only inside a run long enough that
      // the decoder, which has not yet seen the last two literals, copies
      // the same bytes from three back.
      isMatch = position - from > 2 ||
                (position == from + 1 && literalsInARow >= 3 && position > 3 && sameRun(in + position - 3, in + position + 3));
    }
    if (!isMatch) {
      body[out++] = in[position++];
      control >>= 1;
      ++literalsInARow;
      continue;
    }
    control = (control >> 1) | controlWordEmpty;
    literalsInARow = 0;
    const std::uint32_t hashField = hash << 4;
    if (in[from + 3] != in[position + 3]) {
      storeLittleEndian<std::uint16_t>(&body[out], static_cast<std::uint16_t>(hashField | 1));
      out += 2;
      position += 3;
      continue;
    }
    const std::size_t limit = std::min(longestMatch, length - untouchedEndBytes - position);
    std::size_t matchLength = 4;
    while (matchLength < limit && in[from + matchLength] == in[position + matchLength]) ++matchLength;
    if (matchLength < shortestLongItem) {
      storeLittleEndian<std::uint16_t>(&body[out], static_cast<std::uint16_t>(hashField | (matchLength - 2)));
      out += 2;
    } else {
      const std::uint32_t item = static_cast<std::uint32_t>(matchLength << 16) | hashField;
      body[out] = static_cast<std::uint8_t>(item);
      body[out + 1] = static_cast<std::uint8_t>(item >> 8);
      body[out + 2] = static_cast<std::uint8_t>(item >> 16);
      out += 3;
    }
    position += matchLength;
  }
  while (position < length) {
    startControlWordIfFull();
    if (out > lastRoom) return 0;
    body[out++] = in[position++];
    control >>= 1;
  }
  // The end marker goes right behind the last item's bit.
  while ((control & 1) == 0) control >>= 1;
  storeLittleEndian<std::uint32_t>(&body[controlAt], (control >> 1) | controlWordEmpty);
  return out;
}

std::optional<std::size_t> BlockDecompressor::decompress(std::span<const std::uint8_t> block,
                                                          std::span<std::uint8_t> destination) {
  const std::optional<BlockHeader> header = readBlockHeader(block);
  if (!header || header->blockBytes > block.size() || header->length > destination.size()) return std::nullopt;
  const std::span<const std::uint8_t> body = block.subspan(header->headerBytes, header->blockBytes - header->headerBytes);
  const std::span<std::uint8_t> out = destination.first(header->length);
  if (!header->compressed) {
    if (body.size() != out.size()) return std::nullopt;
    std::copy(body.begin(), body.end(), out.begin());
    return header->length;
  }
  if (!decodeBody(body, out)) return std::nullopt;
  return header->length;
}

// The decoder remembers exactly the positions the coder stood on: every
// literal and the first byte of every match, never the bytes inside a
// match (the coder jumps over them). A position is entered once its three
// bytes are written, so the last two literals before a match are not yet
// in the table; the coder never names them, except inside a run, where
// the position three back holds the same bytes.
bool BlockDecompressor::decodeBody(std::span<const std::uint8_t> body, std::span<std::uint8_t> out) {
  positions_.fill(0);
  const std::size_t length = out.size();
  std::size_t in = 0;
  std::size_t written = 0;
  std::size_t nextToHash = 0;
  std::uint32_t control = 1;
  std::uint8_t* const start = out.data();
  std::uint32_t* const positions = positions_.data();
  const auto hashUpTo = [&](std::size_t last) {
    for (; nextToHash <= last; ++nextToHash)
      positions[hashOf(threeBytesAt(start + nextToHash))] = static_cast<std::uint32_t>(nextToHash + 1);
  };

  while (written < length) {
    if (control == 1) {
      if (body.size() - in < controlWordBytes) return false;
      control = loadLittleEndian<std::uint32_t>(&body[in]);
      in += controlWordBytes;
    }
    if (control == 0) return false;  // a word without its end marker
    if ((control & 1) != 0) {
      control >>= 1;
      if (body.size() - in < 2) return false;
      const std::uint32_t item = loadLittleEndian<std::uint16_t>(&body[in]);
      std::size_t matchLength = item & 0xF;
      if (matchLength != 0) {
        matchLength += 2;
        in += 2;
      } else {
        if (body.size() - in < 3) return false;
        matchLength = body[in + 2];
        in += 3;
        if (matchLength < 3) return false;
      }
      const std::uint32_t seen = positions_[(item >> 4) & 0xFFF];
      if (seen == 0 || matchLength > length - written) return false;
      copyMatch(start, written, seen - 1, matchLength, length);
      hashUpTo(written);
      written += matchLength;
      nextToHash = std::max(nextToHash, written);
      continue;
    }
    if (written + literalTailBytes + 1 < length) {
      // The literals up to the next match bit (or the word's end marker),
      // copied at once.
      const std::size_t literals = std::min({static_cast<std::size_t>(std::countr_zero(control)),
                                             length - literalTailBytes - 1 - written, body.size() - in});
      if (literals == 0) return false;
      copyLiterals(start + written, length - written, body.subspan(in), literals);
      written += literals;
      in += literals;
      control >>= literals;
      if (written >= 3) hashUpTo(written - 3);
      continue;
    }
    // The last bytes are literals whatever their bits say; only the
    // control words between them are skipped.
    while (written < length) {
      if (control == 1) {
        if (body.size() - in < controlWordBytes) return false;
        in += controlWordBytes;
        control = controlWordEmpty;
      }
      if (in >= body.size()) return false;
      out[written++] = body[in++];
      control >>= 1;
    }
  }
  return true;
}

}  // namespace orvicel
