/*
 * Computes and checks the CRC-32 values a session trailer carries: one over the trailer's bytes
 * before its checksums member, and one per block over its stored bytes. Both checks answer true
 * when the trailer lacks the checksum tag.
 */
#include "scan/session/session_checksums.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/crc32.h"

namespace orvicel {
namespace {

constexpr std::size_t readPieceBytes = 1 << 20;

}  // namespace

std::uint32_t sessionHeadChecksum(const SessionTrailer& trailer) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&trailer);
  // Stops at the checksums member, so the head checksum can be stored in the trailer without
  // covering itself.
  return crc32({bytes, offsetof(SessionTrailer, checksums)});
}

bool hasSessionChecksums(const SessionTrailer& trailer) { return trailer.checksums.tag == sessionChecksumTag; }

bool sessionHeadIntact(const SessionTrailer& trailer) {
  return !hasSessionChecksums(trailer) || trailer.checksums.head.get() == sessionHeadChecksum(trailer);
}

bool sessionBlockIntact(SessionFileBytes& file, const SessionTrailer& trailer, SessionBlockId id) {
  if (!hasSessionChecksums(trailer)) return true;
  const SessionBlock& block = trailer.block(id);
  // The buffer holds at most 1 MiB. A larger block is read piece by piece, each piece extending
  // the running CRC. A block of 0 stored bytes leaves the CRC at 0.
  std::vector<std::uint8_t> piece(std::min<std::size_t>(readPieceBytes, block.storedBytes.get()));
  std::uint64_t at = block.fileOffset.get();
  std::uint64_t left = block.storedBytes.get();
  std::uint32_t crc = 0;
  while (left != 0) {
    const std::span<std::uint8_t> part = std::span(piece).first(static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())));
    if (!file.readAt(at, part)) return false;
    crc = crc32(part, crc);
    at += part.size();
    left -= part.size();
  }
  return crc == trailer.checksums.blocks[static_cast<std::size_t>(id)].get();
}

}  // namespace orvicel
