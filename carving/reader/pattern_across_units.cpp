#include "carving/reader/pattern_across_units.h"

#include <algorithm>
#include <functional>

namespace orvicel {

PatternSearchResult findPatternAcrossUnits(CarveReader& reader, std::span<const std::uint8_t> pattern,
                                           std::uint64_t start, std::uint64_t limit, std::uint32_t& steps,
                                           const std::function<bool()>& stopRequested) {
  if (pattern.empty() || pattern.size() > patternSearchReadAhead) return {PatternSearchEnd::volumeEnd};
  const auto patternLength = static_cast<std::uint32_t>(pattern.size());
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  std::uint64_t position = start;
  while (true) {
    if (++steps > patternSearchStepLimit) return {PatternSearchEnd::stepLimit};
    if (stopRequested && stopRequested()) return {PatternSearchEnd::stopped};
    if (position >= reader.volumeBytes() || reader.volumeBytes() - position < patternLength) {
      return {PatternSearchEnd::volumeEnd};
    }
    // Search no further than a match within the limit could lie.
    const std::uint64_t room = limit - (position - start);
    const std::uint32_t reach = room >= patternSearchReadAhead
                                    ? patternSearchReadAhead
                                    : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                          patternSearchReadAhead, room + patternLength));
    const CarveView view = reader.next(position, patternLength, reach);
    if (view.empty()) return {PatternSearchEnd::readFailed};
    std::span<const std::uint8_t> ahead = view.from(position);
    if (ahead.size() > reach) ahead = ahead.first(reach);
    const auto match = std::search(ahead.begin(), ahead.end(), searcher);
    if (match != ahead.end()) {
      const std::uint64_t distance = position - start + static_cast<std::uint64_t>(match - ahead.begin());
      if (distance > limit) return {PatternSearchEnd::limitReached};
      return {PatternSearchEnd::found, distance};
    }
    // The next round starts where a match would still fit across the end
    // of what was searched.
    position += ahead.size() - (patternLength - 1);
    if (position - start > limit) return {PatternSearchEnd::limitReached};
  }
}

}  // namespace orvicel
