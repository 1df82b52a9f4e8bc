#include "filesystems/search/marker_finders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "filesystems/search/pattern_scan.h"

namespace orvicel {
namespace {

// A zero run that ends a PDF: a 16-byte zero block at 16k + 15 and, every
// 256 bytes after it, a zero 32-bit word; all of it lies in the first
// zeroRunReach bytes from the block.
constexpr std::size_t zeroBlockPhase = 15;
constexpr std::size_t zeroBlockSize = 16;
constexpr std::size_t zeroWordFirst = 16;
constexpr std::size_t zeroWordLast = 1808;
constexpr std::size_t zeroWordStride = 256;
constexpr std::size_t zeroRunReach = 1856;

// The PDF finder looks for both ends chunk by chunk, so the second look
// finds the bytes still in the cache.
constexpr std::size_t pdfChunk = 64 * 1024;

bool isZeroWord(const std::uint8_t* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word == 0;
}

bool isZeroBlock(const std::uint8_t* bytes) {
  std::uint64_t low;
  std::uint64_t high;
  std::memcpy(&low, bytes, sizeof low);
  std::memcpy(&high, bytes + sizeof low, sizeof high);
  return (low | high) == 0;
}

bool startsZeroRun(const std::uint8_t* buffer, std::size_t block) {
  if (!isZeroBlock(buffer + block)) {
    return false;
  }
  for (std::size_t word = zeroWordFirst; word <= zeroWordLast; word += zeroWordStride) {
    if (!isZeroWord(buffer + block + word)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::int64_t findPdfEof(const std::uint8_t* buffer, std::uint32_t length) {
  constexpr scan::PatternEnds eofEnds{4, {'%', '%'}, {'F', 'F'}};
  const auto isEof = [buffer](std::size_t start) { return buffer[start + 1] == 'E' && buffer[start + 2] == 'O'; };
  const std::size_t eofStarts = length >= 4 ? length - 3u : 0;
  const std::size_t blockStarts = length >= zeroRunReach ? length - zeroRunReach + 1 : 0;

  for (std::size_t chunk = 0, chunkEnd = 0; chunk < length; chunk = chunkEnd) {
    chunkEnd = length - chunk > pdfChunk ? chunk + pdfChunk : length;
    const std::int64_t eof = scan::findFirstMatch(buffer, chunk, std::min(chunkEnd, eofStarts), eofEnds, isEof);
    // A zero run counts only when it starts before the "%EOF" (a zero block
    // cannot overlap the marker's bytes).
    std::size_t blockEnd = std::min(chunkEnd, blockStarts);
    if (eof >= 0) {
      blockEnd = std::min(blockEnd, static_cast<std::size_t>(eof));
    }
    // Chunks start at multiples of 16, so their first block is 15 bytes in.
    for (std::size_t block = chunk + zeroBlockPhase; block < blockEnd; block += zeroBlockSize) {
      if (startsZeroRun(buffer, block)) {
        return static_cast<std::int64_t>(block + zeroBlockSize - 1);
      }
    }
    if (eof >= 0) {
      return scan::plusOne(eof);
    }
  }
  return -1;
}

}  // namespace orvicel
