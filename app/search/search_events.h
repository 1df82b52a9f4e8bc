// What a running search tells its window. Calls come from the search's
// worker thread; the explorer's implementation posts them to its window and
// never blocks (the worker may hold the exploration's walk lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvicel {

enum class SearchEndReason : std::uint8_t {
  finished,      // the walk went through; hits > 0
  nothingFound,  // the walk went through and found nothing ("Nothing found")
  truncated,     // more than SearchResults::maxHits: "Results truncated to 200 000 files..."
  memoryLow,     // a hit could not be stored: "MEMORY LOW..."; the hits so far stay
  broken,        // Break search, or a newer search replaced this one
};

struct SearchEnd {
  SearchEndReason reason = SearchEndReason::finished;
  std::size_t hits = 0;
};

class SearchEvents {
 public:
  virtual ~SearchEvents() = default;
  // The path the walk is at ("Raw files\", "X:\folder\name", "Lost files\"),
  // at most every 25 ms; the window shows it shortened in the status bar.
  virtual void walking(std::u16string_view path) = 0;
  // The search ended; the results hold what it found. Sent once per search,
  // last.
  virtual void ended(const SearchEnd& end) = 0;
};

}  // namespace orvicel
