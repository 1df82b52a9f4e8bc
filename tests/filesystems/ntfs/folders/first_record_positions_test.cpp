// The first EntryList position of each MFT record number: dense numbers,
// repeated numbers, and numbers far beyond the records indexed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filesystems/ntfs/folders/first_record_positions.h"

namespace orvicel {
namespace {

// One call to offer: a record number seen at an EntryList position.
struct Offer {
  std::uint64_t record;
  std::uint32_t at;
};

struct PositionsCase {
  const char* what;
  std::vector<Offer> offers;
  // A nullopt expectation means find must report the number as never offered.
  std::vector<std::pair<std::uint64_t, std::optional<std::uint32_t>>> expected;
};

class FirstRecordPositionsTest : public testing::TestWithParam<PositionsCase> {};

TEST_P(FirstRecordPositionsTest, KeepsTheFirstPositionOfEachNumber) {
  FirstRecordPositions positions;
  // Offers go in listed order, so a later offer of a number already seen must leave the first
  // position in place.
  for (const Offer& offer : GetParam().offers) positions.offer(offer.record, offer.at);
  for (const auto& [record, at] : GetParam().expected) {
    EXPECT_EQ(positions.find(record), at) << GetParam().what << ", record " << record;
  }
}

// 2^48 - 1; the huge-numbers case also offers the largest 64-bit value, and both must be found
// exactly.
constexpr std::uint64_t farAway = 0xFFFFFFFFFFFFull;
constexpr std::uint64_t beyondTheFirstRecords = 1'000'000;

// Test names come from the case index because gtest names must not hold the spaces in the
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRecordPositionsTest,
    testing::Values(
        PositionsCase{"dense numbers", {{0, 0}, {1, 1}, {5, 2}, {3, 3}}, {{0, 0}, {1, 1}, {5, 2}, {3, 3}, {2, std::nullopt}, {6, std::nullopt}}},
        PositionsCase{"a repeated number keeps its first position", {{7, 0}, {7, 1}, {8, 2}, {7, 3}}, {{7, 0}, {8, 2}}},
        PositionsCase{"huge numbers", {{farAway, 0}, {0xFFFFFFFFFFFFFFFFull, 1}, {farAway, 2}, {4, 3}},
                      {{farAway, 0}, {0xFFFFFFFFFFFFFFFFull, 1}, {4, 3}, {farAway - 1, std::nullopt}}},
        // Seen while beyond the array, then again once the list has grown
        // past it: the first position stays.
        PositionsCase{"a number seen early far ahead",
                      {{beyondTheFirstRecords, 0}, {beyondTheFirstRecords, 600'000}, {beyondTheFirstRecords - 1, 600'001}},
                      {{beyondTheFirstRecords, 0}, {beyondTheFirstRecords - 1, 600'001}}},
        PositionsCase{"nothing offered", {}, {{0, std::nullopt}, {farAway, std::nullopt}}}),
    [](const testing::TestParamInfo<PositionsCase>& param) { return "case" + std::to_string(param.index); });

// After clear, a number offered again counts as new, so 9 becomes its first position instead of
// being ignored as a repeat.
TEST(FirstRecordPositions, ClearForgetsEveryNumber) {
  FirstRecordPositions positions;
  positions.offer(3, 0);
  positions.offer(farAway, 1);
  positions.clear();
  EXPECT_EQ(positions.find(3), std::nullopt);
  EXPECT_EQ(positions.find(farAway), std::nullopt);
  positions.offer(3, 9);
  EXPECT_EQ(positions.find(3), 9u);
}

}  // namespace
}  // namespace orvicel
