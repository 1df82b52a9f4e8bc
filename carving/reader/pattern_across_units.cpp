#include "carving/reader/pattern_across_units.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace orvicel {
namespace {

// Up to this length, a pattern is found by looking for its last byte with
// memchr, which runs many bytes per cycle, and comparing the bytes before
// it: end marks are a few bytes long, and a skip table then advances by no
// more than their length per step.
constexpr std::size_t shortPatternBytes = 16;

std::span<const std::uint8_t>::iterator findShortPattern(std::span<const std::uint8_t> ahead,
                                                         std::span<const std::uint8_t> pattern) {
  const std::size_t before = pattern.size() - 1;
  if (ahead.size() < pattern.size()) return ahead.end();
  const std::uint8_t* const first = ahead.data();
  const std::uint8_t* const end = first + ahead.size();
  for (const std::uint8_t* last = first + before; last < end; ++last) {
    last = static_cast<const std::uint8_t*>(std::memchr(last, pattern.back(), static_cast<std::size_t>(end - last)));
    if (last == nullptr) return ahead.end();
    if (std::memcmp(last - before, pattern.data(), before) == 0) return ahead.begin() + (last - before - first);
  }
  return ahead.end();
}

}  // namespace

PatternSearchResult findPatternAcrossUnits(CarveReader& reader, std::span<const std::uint8_t> pattern,
                                           std::uint64_t start, std::uint64_t limit, std::uint32_t& steps,
                                           const std::function<bool()>& stopRequested) {
  if (pattern.empty() || pattern.size() > patternSearchReadAhead) return {PatternSearchEnd::volumeEnd};
  const auto patternLength = static_cast<std::uint32_t>(pattern.size());
  std::optional<std::boyer_moore_horspool_searcher<std::span<const std::uint8_t>::iterator>> searcher;
  if (patternLength > shortPatternBytes) searcher.emplace(pattern.begin(), pattern.end());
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
    const auto match = patternLength <= shortPatternBytes ? findShortPattern(ahead, pattern)
                                                          : std::search(ahead.begin(), ahead.end(), *searcher);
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
