// RAR archives of both generations. They share the first six signature
// bytes; the seventh tells version 5 (1) from version 4 (0), whose blocks
// are laid out differently.
#include <optional>
#include <string_view>

#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "core/crc32.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;
using archive_bytes::le;

constexpr std::uint32_t mostRarBlocks = 1'000'000;
constexpr std::uint64_t blockLimit = 1ull << 30;
constexpr std::uint32_t rarReadAhead = 32u << 10;
constexpr std::uint32_t rarHeaderLook = 256;
// A chain this short is no archive.
constexpr std::uint64_t shortestArchive = 32;
// RAR 5 headers are at most 2 MiB; a longer one is damage.
constexpr std::uint64_t rar5HeaderLimit = 2u << 20;

constexpr std::string_view rar5Signature("Rar!\x1A\x07\x01\x00", 8);
constexpr std::string_view rar4Signature("Rar!\x1A\x07\x00", 7);

Bytes headAt(RawAnalysis& analysis, std::uint64_t position) {
  return readAhead(analysis, position, rarHeaderLook, rarReadAhead);
}

// Whether the CRC-32 of the header bytes [from, end) at `position` is
// `expected` (all 32 bits, or the low 16 that RAR 4 keeps). A header whose
// sizes were damaged would lead the walk anywhere: only a checked header's
// sizes are followed.
bool headerChecks(RawAnalysis& analysis, std::uint64_t position, std::uint64_t from, std::uint64_t end,
                  std::uint32_t expected, std::uint32_t mask) {
  if (end <= from || end > rar5HeaderLimit) return false;
  const Bytes header = readAhead(analysis, position, static_cast<std::uint32_t>(end), rarReadAhead);
  if (header.size() < end) return false;
  return (crc32(header.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(end - from))) & mask) ==
         expected;
}

// A RAR 4 block: CRC (2, the low half of the CRC-32 of the header from the
// type on), type (1), flags (2), header size (2), and with flag bit 15 a
// 32-bit data size behind them.
RawSize analyseRar4(RawAnalysis& analysis) {
  constexpr std::uint8_t firstBlockType = 0x72;  // the marker block
  constexpr std::uint8_t lastBlockType = 0x7F;
  constexpr std::uint8_t endOfArchive = 0x7B;
  std::uint64_t position = 0;
  std::uint32_t blocks = 0;
  while (true) {
    const Bytes block = headAt(analysis, position);
    if (block.size() < 7) break;
    const std::uint8_t type = block[2];
    if (type < firstBlockType || type > lastBlockType) break;
    if (++analysis.steps > mostRarBlocks) break;
    const std::uint16_t headerSize = le<std::uint16_t>(block, 5);
    std::uint64_t span = headerSize;
    if ((le<std::uint16_t>(block, 3) & 0x8000) != 0) span += le<std::uint32_t>(block, 7);
    if (span > blockLimit) return rawSizeRejected;
    if (span == 0) break;
    // The marker block's CRC field is its signature's first two bytes.
    const bool isMarker = type == firstBlockType;
    if (!isMarker && !headerChecks(analysis, position, 2, headerSize, le<std::uint16_t>(block, 0), 0xFFFF)) break;
    ++blocks;
    position += span;
    if (type == endOfArchive) {
      if (blocks > 2) analysis.outcome.status = RawHitStatus::verified;
      return clampToVolume(analysis, position);
    }
  }
  return position > shortestArchive ? clampToVolume(analysis, position) : rawSizeRejected;
}

// A RAR 5 variable-length integer: 7 bits a byte, low bits first, at most
// ten bytes.
std::optional<std::uint64_t> readVint(Bytes bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
    const std::uint8_t byte = bytes[at++];
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// A RAR 5 block: CRC32 (4, of the header from its size on), header size,
// type, flags, then the extra area
// size (flag 1) and the data size (flag 2); the header size counts from the
// type on.
RawSize analyseRar5(RawAnalysis& analysis) {
  constexpr std::uint64_t endOfArchive = 5;
  constexpr std::uint64_t highestType = 5;
  std::uint64_t position = rar5Signature.size();
  std::uint32_t blocks = 0;
  while (true) {
    const Bytes block = headAt(analysis, position);
    std::size_t at = 4;
    const std::optional<std::uint64_t> headerSize = readVint(block, at);
    const std::size_t typeAt = at;
    const std::optional<std::uint64_t> type = readVint(block, at);
    const std::optional<std::uint64_t> flags = readVint(block, at);
    if (!headerSize || !type || !flags || *type == 0 || *type > highestType || *headerSize > blockLimit) break;
    std::uint64_t dataSize = 0;
    if ((*flags & 1) != 0 && !readVint(block, at)) break;
    if ((*flags & 2) != 0) {
      const std::optional<std::uint64_t> size = readVint(block, at);
      if (!size || *size > blockLimit) break;
      dataSize = *size;
    }
    if (++analysis.steps > mostRarBlocks) break;
    if (!headerChecks(analysis, position, 4, typeAt + *headerSize, le<std::uint32_t>(block, 0), 0xFFFFFFFF)) break;
    ++blocks;
    position += typeAt + *headerSize + dataSize;
    if (*type == endOfArchive) {
      if (blocks > 2) analysis.outcome.status = RawHitStatus::verified;
      return clampToVolume(analysis, position);
    }
  }
  return position > shortestArchive ? clampToVolume(analysis, position) : rawSizeRejected;
}

}  // namespace

RawSize analyseRar(RawAnalysis& analysis) {
  analysis.outcome.status = RawHitStatus::estimated;
  if (archive_bytes::startsWith(analysis.unit, 0, rar5Signature)) return analyseRar5(analysis);
  if (archive_bytes::startsWith(analysis.unit, 0, rar4Signature)) return analyseRar4(analysis);
  return rawSizeRejected;
}

}  // namespace orvicel
