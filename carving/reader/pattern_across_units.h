// A byte pattern searched forward from a place in the volume, through window
// A, for as long as the caller allows: the search that analysers use to find
// a file's end marker when it lies beyond the scan buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "carving/reader/carve_reader.h"

namespace orvicel {

enum class PatternSearchEnd {
  found,
  volumeEnd,     // the pattern does not occur before the volume ends
  limitReached,  // more than the allowed bytes were searched
  stepLimit,     // the analysis ran out of steps
  stopped,       // the user stopped the scan
  readFailed,
};

struct PatternSearchResult {
  PatternSearchEnd end = PatternSearchEnd::volumeEnd;
  std::uint64_t distance = 0;  // from the start of the search to the match; only when found

  bool found() const { return end == PatternSearchEnd::found; }
};

// Rounds of reading past the buffer allowed in one analysis.
inline constexpr std::uint32_t patternSearchStepLimit = 10'000'000;
// What each round asks window A to load.
inline constexpr std::uint32_t patternSearchReadAhead = 0x80400;

// Searches `pattern` from volume offset `start` on. Each round costs one step
// of `steps` (the analysis's counter); the search gives up once the counter
// passes patternSearchStepLimit, once `stopRequested` says so, or once more
// than `limit` bytes lie behind it. Only a match reports a distance: every
// other end is "not found".
PatternSearchResult findPatternAcrossUnits(CarveReader& reader, std::span<const std::uint8_t> pattern,
                                           std::uint64_t start, std::uint64_t limit, std::uint32_t& steps,
                                           const std::function<bool()>& stopRequested);

}  // namespace orvicel
