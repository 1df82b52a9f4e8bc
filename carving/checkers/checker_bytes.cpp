/*
 * Substring searches over a checker's head, limited to a range that is clipped to the head first.
 */
#include "carving/checkers/checker_bytes.h"

#include <algorithm>

#include "filesystems/search/pattern_search.h"

namespace orvicel::checker_bytes {
namespace {

// The range's usable length: 0 when offset is at or past the head's end, else clipped to the bytes
// left and to 32 bits for the search routines; a head of 100 bytes, offset 90 and length 50 give
// 10.
std::uint32_t clippedLength(const CheckerInput& in, std::size_t offset, std::size_t length) {
  if (offset >= in.head.size()) return 0;
  return static_cast<std::uint32_t>(std::min({length, in.head.size() - offset, std::size_t{0xFFFFFFFF}}));
}

const std::uint8_t* patternBytes(std::string_view pattern) { return reinterpret_cast<const std::uint8_t*>(pattern.data()); }

}  // namespace

bool containsIn(const CheckerInput& in, std::size_t offset, std::size_t length, std::string_view pattern) {
  const std::uint32_t clipped = clippedLength(in, offset, length);
  // An empty range finds nothing, so no search is run.
  if (clipped == 0) return false;
  return searchBytes(in.head.data() + offset, clipped, patternBytes(pattern), static_cast<std::uint32_t>(pattern.size())) >= 0;
}

bool containsNoCase(const CheckerInput& in, std::size_t offset, std::size_t length, std::string_view word) {
  const std::uint32_t clipped = clippedLength(in, offset, length);
  if (clipped == 0) return false;
  return findNoCase(in.head.data() + offset, clipped, patternBytes(word), static_cast<std::uint32_t>(word.size())) >= 0;
}

}  // namespace orvicel::checker_bytes
