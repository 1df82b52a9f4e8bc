// The content search's matcher over hostile file bytes and patterns: no
// read outside a buffer (the sanitizers), and the answer never depends on
// how the file was cut into chunks.
//
// Input: a byte of options (kind, case, whole words), a byte of pattern
// length, the pattern, a byte that seeds the chunk sizes, then the file.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/search/search_data_matcher.h"

namespace {

const std::atomic<bool> notStopped{false};

bool searchInChunks(const orvicel::ContentPattern& pattern, std::span<const std::uint8_t> file, std::uint32_t seed) {
  orvicel::SearchDataMatcher matcher(pattern, notStopped);
  matcher.restartFile();
  std::size_t at = 0;
  while (at < file.size()) {
    seed = seed * 1103515245u + 12345u;
    // Mostly small pieces, now and then a large one.
    const std::size_t piece = (seed >> 16) % 8 == 0 ? 1 + (seed >> 8) % 4096 : 1 + (seed >> 8) % 7;
    const std::size_t size = std::min(piece, file.size() - at);
    if (!matcher.feed(std::as_bytes(file.subspan(at, size)))) return matcher.found();
    at += size;
  }
  matcher.endOfFile();
  return matcher.found();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t options = data[0];
  const std::size_t patternLength = 1 + data[1] % 64;
  if (size < 3 + patternLength) return 0;
  orvicel::ContentPattern pattern;
  pattern.kind = static_cast<orvicel::ContentKind>(options % 3);
  pattern.caseSensitive = (options & 0x4) != 0;
  pattern.wholeWords = (options & 0x8) != 0;
  pattern.bytes.assign(data + 2, data + 2 + patternLength);
  if (pattern.kind == orvicel::ContentKind::unicode && pattern.bytes.size() < 2) pattern.bytes.push_back(0);
  const std::uint32_t seed = data[2 + patternLength];
  const std::span<const std::uint8_t> file(data + 3 + patternLength, size - 3 - patternLength);

  const bool whole = searchInChunks(pattern, file, 0);
  orvicel::SearchDataMatcher single(pattern, notStopped);
  single.restartFile();
  single.feed(std::as_bytes(file));
  single.endOfFile();
  if (single.found() != whole || searchInChunks(pattern, file, seed) != whole) __builtin_trap();
  return 0;
}
