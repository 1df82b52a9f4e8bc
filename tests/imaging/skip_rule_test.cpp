// The skip rule: the chosen length in its units, and the jumps of each mode.
#include "imaging/skip_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orvicel {
namespace {

struct LengthCase {
  std::int64_t value;
  SkipUnit unit;
  std::uint32_t sectorBytes;
  std::uint64_t sectors;
};

TEST(SkipRuleTest, TheChosenLengthIsCountedInTheSourcesOwnSectors) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  const LengthCase cases[] = {
      {100, SkipUnit::sectors, 512, 100},
      {2, SkipUnit::megabytes, 512, 4096},
      {2, SkipUnit::megabytes, 4096, 512},
      {3, SkipUnit::kilobytes, 512, 6},
      {1, SkipUnit::kilobytes, 4096, 0},  // less than a sector
      {1, SkipUnit::gigabytes, 512, 2097152},
      {0, SkipUnit::sectors, 512, 0},
      {-1, SkipUnit::sectors, 512, 0},  // never wraps to a huge jump
      {-5, SkipUnit::gigabytes, 512, 0},
      {std::numeric_limits<std::int64_t>::max(), SkipUnit::gigabytes, 512, most / 512},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(skipLengthInSectors(c.value, c.unit, c.sectorBytes), c.sectors)
        << c.value << " unit " << static_cast<int>(c.unit) << " on " << c.sectorBytes;
  }
}

TEST(SkipRuleTest, DoublingGrowsOverConsecutiveFailuresAndStartsAgainAfterACleanChunk) {
  DoublingSkip doubling;
  std::vector<std::uint64_t> lengths;
  std::vector<std::uint32_t> levels;
  for (int i = 0; i < 3; ++i) {
    const SkipStep step = nextSkip(SkipMode::doubling, 999, doubling, 100, 1'000'000);
    lengths.push_back(step.length);
    levels.push_back(step.level);
    EXPECT_FALSE(step.limitReached);
  }
  EXPECT_EQ(lengths, (std::vector<std::uint64_t>{1, 2, 4}));
  EXPECT_EQ(levels, (std::vector<std::uint32_t>{1, 2, 3}));
  doubling.level = 0;  // a chunk was read without an error
  EXPECT_EQ(nextSkip(SkipMode::doubling, 999, doubling, 100, 1'000'000).length, 1u);
}

TEST(SkipRuleTest, DoublingNeverJumpsMoreThanAThousandthOfTheSource) {
  DoublingSkip doubling;
  std::uint64_t largest = 0;
  SkipStep step;
  for (int i = 0; i < 40; ++i) {
    step = nextSkip(SkipMode::doubling, 0, doubling, 0, 10'000'000);
    largest = std::max(largest, step.length);
  }
  EXPECT_EQ(largest, 10'000u);
  EXPECT_EQ(step.length, 10'000u);
  EXPECT_TRUE(step.limitReached);
}

TEST(SkipRuleTest, ASkipAlwaysMovesPastTheFailureAndStopsAtTheEnd) {
  struct Case {
    SkipMode mode;
    std::uint64_t chosen;
    std::uint64_t start;
    std::uint64_t total;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {SkipMode::once, 0, 10, 100, 1},      // a chosen 0 would read the same chunk for ever
      {SkipMode::cyclic, 0, 10, 100, 1},
      {SkipMode::cyclic, 50, 10, 100, 50},
      {SkipMode::cyclic, 500, 90, 100, 10},  // cut at the last sector
      {SkipMode::once, ~std::uint64_t{0}, 90, 100, 10},
      {SkipMode::cyclic, 5, 99, 100, 1},
  };
  for (const Case& c : cases) {
    DoublingSkip doubling;
    EXPECT_EQ(nextSkip(c.mode, c.chosen, doubling, c.start, c.total).length, c.expected)
        << "chosen " << c.chosen << " at " << c.start;
  }
  // A source under 1,000 sectors has a cap of 0 sectors by the thousandth:
  // the doubling rule still moves one sector at a time.
  DoublingSkip doubling;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nextSkip(SkipMode::doubling, 0, doubling, 10, 500).length, 1u);
}

}  // namespace
}  // namespace orvicel
