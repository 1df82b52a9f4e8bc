// The chain walker on chains written as tables (link i leads to table[i]):
// how each kind of chain ends and how many distinct links it counts.
#include "core/chain_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace orvicel {
namespace {

// The classify lambda maps these two values to ChainLink::end and ChainLink::broken; every other
// value is followed.
constexpr std::uint32_t endMark = 0xFFFF;
constexpr std::uint32_t brokenLink = 0xFFFE;
// With no limit, a walk stops only at an end, a loop or a broken link.
constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();

// Links 1..n-1 leading each to the next, the last to `last`.
std::vector<std::uint32_t> straight(std::uint32_t n, std::uint32_t last) {
  // Entry 0 stays unused because every walk starts at link 1. For example, straight(5, endMark)
  // gives {0, 2, 3, 4, endMark}, which is four links.
  std::vector<std::uint32_t> table(n);
  for (std::uint32_t i = 1; i + 1 < n; ++i) table[i] = i + 1;
  table[n - 1] = last;
  return table;
}

// limit caps how many links the walk may count; links and end are the results expected.
struct ChainWalkCase {
  const char* what;
  std::vector<std::uint32_t> table;
  std::uint64_t limit;
  std::uint64_t links;
  ChainEnd end;
};

TEST(WalkChain, CountsEachLinkOnceAndTellsHowTheChainEnds) {
  // A loop counts distinct links: straight(8, 4) runs 1 to 7 and then returns to 4, giving 7. A
  // limit equal to the chain's length still reports end, not limit.
  const ChainWalkCase cases[] = {
      {"a plain chain", straight(5, endMark), noLimit, 4, ChainEnd::end},
      {"a start that ends at once", straight(2, endMark), noLimit, 1, ChainEnd::end},
      {"a loop back to the start", straight(5, 1), noLimit, 4, ChainEnd::loop},
      {"a link leading to itself", straight(2, 1), noLimit, 1, ChainEnd::loop},
      {"a loop into the middle", straight(8, 4), noLimit, 7, ChainEnd::loop},
      {"a loop into the last link", straight(8, 7), noLimit, 7, ChainEnd::loop},
      {"a long lead-in to a long loop", straight(1000, 600), noLimit, 999, ChainEnd::loop},
      {"a broken link", straight(5, brokenLink), noLimit, 4, ChainEnd::broken},
      {"the limit inside a plain chain", straight(100, endMark), 10, 10, ChainEnd::limit},
      {"the limit at the chain's length", straight(5, endMark), 4, 4, ChainEnd::end},
      {"the limit inside a loop", straight(100, 1), 10, 10, ChainEnd::limit},
      {"a limit of 0", straight(5, endMark), 0, 0, ChainEnd::limit},
  };
  for (const ChainWalkCase& c : cases) {
    std::uint64_t calls = 0;
    const auto next = [&](std::uint32_t link) {
      ++calls;
      // at() throws for an index past the table, so calling next on endMark or brokenLink would
      // fail the test.
      return c.table.at(link);
    };
    const auto classify = [](std::uint32_t link) {
      if (link == endMark) return ChainLink::end;
      return link == brokenLink ? ChainLink::broken : ChainLink::follows;
    };
    const ChainWalk walk = walkChain(std::uint32_t{1}, next, classify, c.limit);
    EXPECT_EQ(walk.links, c.links) << c.what;
    EXPECT_EQ(walk.end, c.end) << c.what;
    // Counting the calls to next bounds the cost of finding a loop; straight(1000, 600) may call
    // next at most 5,000 times.
    EXPECT_LE(calls, 5 * c.table.size()) << c.what << ": a few steps per link, however the chain loops";
  }
}

}  // namespace
}  // namespace orvicel
