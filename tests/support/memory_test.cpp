/*
 * Tests the memory helpers: reallocOrWarn's result pair and the reporting kept apart from it,
 * dupCountedString, copyBackward on overlapping ranges, findBytes, and the small binary-value
 * helpers. The ReallocOrWarn fixture routes every reported failure into a list, so a test sees
 * exactly what reportAllocationFailure passed on.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "tests/support/allocation.h"
#include "tests/support/binary_values.h"
#include "tests/support/bytes.h"
#include "core/activity_table.h"

namespace orvicel {
namespace {

// More than any allocator hands out, on every build.
constexpr std::size_t impossibleSize = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) + 1;

// Shared by every test of the fixture; SetUp empties it, so each test sees only its own reports.
std::vector<AllocationFailure> reported;
void recordFailure(AllocationFailure failure) { reported.push_back(failure); }

class ReallocOrWarn : public ::testing::Test {
 protected:
  void SetUp() override {
    reported.clear();
    setAllocationFailureHandler(recordFailure);
  }
  // Removing the handler keeps later tests from appending to this list.
  void TearDown() override { setAllocationFailureHandler(nullptr); }
};

TEST_F(ReallocOrWarn, GrowingKeepsTheContent) {
  // In these tests, a null block with false fails as allocating, and an existing block with true
  // fails as resizing.
  auto first = reallocOrWarn(nullptr, 16, false);
  ASSERT_NE(first.block, nullptr);
  std::memcpy(first.block, "0123456789abcdef", 16);
  const auto grown = reallocOrWarn(first.block, 1 << 20, true);
  ASSERT_NE(grown.block, nullptr);
  EXPECT_EQ(grown.failure, AllocationFailure::none);
  EXPECT_EQ(std::memcmp(grown.block, "0123456789abcdef", 16), 0);
  // A size of 0 frees the block and gives null with no failure.
  const auto freed = reallocOrWarn(grown.block, 0, true);
  EXPECT_EQ(freed.block, nullptr);
  EXPECT_EQ(freed.failure, AllocationFailure::none);
}

TEST_F(ReallocOrWarn, HandsTheWarningBackInsteadOfShowingIt) {
  auto block = reallocOrWarn(nullptr, 8, false);
  ASSERT_NE(block.block, nullptr);
  std::memcpy(block.block, "kept", 5);

  // One byte more than the largest ptrdiff_t. The old block must survive the failure; std::free
  // releases it below.
  const auto resized = reallocOrWarn(block.block, impossibleSize, true);
  EXPECT_EQ(resized.block, nullptr);
  EXPECT_EQ(resized.failure, AllocationFailure::resizing);
  EXPECT_STREQ(static_cast<const char*>(block.block), "kept");  // still the caller's
  std::free(block.block);

  const auto fresh = reallocOrWarn(nullptr, impossibleSize, false);
  EXPECT_EQ(fresh.block, nullptr);
  EXPECT_EQ(fresh.failure, AllocationFailure::allocating);

  // Nothing is shown where the allocation failed: the caller may hold a lock.
  EXPECT_TRUE(reported.empty());
  // The none call must reach no handler: the expected list holds only the two real failures.
  reportAllocationFailure(resized.failure);
  reportAllocationFailure(AllocationFailure::none);
  reportAllocationFailure(fresh.failure);
  EXPECT_EQ(reported, (std::vector<AllocationFailure>{AllocationFailure::resizing, AllocationFailure::allocating}));
}

TEST(DupCountedString, CopiesTheCountedCharactersAndMarksItsActivity) {
  // Only the first 8 characters, "name.txt", are counted; the copy must end with a NUL so that the
  // u16string read below stops there.
  const std::u16string source(u"name.txt and more", 8);
  char16_t* copy = dupCountedString(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy), u"name.txt");
  freeString(copy);
  EXPECT_EQ(activityTable()[static_cast<std::size_t>(ActivityId::dupCountedString)].load(), activityReturned);
}

// Destination first: up+2 receives "012345" and down receives "234567". Both overlap their source,
// one in each direction.
TEST(CopyBackward, CopiesOverlappingRangesInEitherDirection) {
  std::array<char, 11> up{"0123456789"};
  copyBackward(up.data() + 2, up.data(), 6);
  EXPECT_STREQ(up.data(), "0101234589");
  std::array<char, 11> down{"0123456789"};
  copyBackward(down.data(), down.data() + 2, 6);
  EXPECT_STREQ(down.data(), "2345676789");
}

TEST(FindBytes, FindsTheFirstMatchThatLeavesAByteAfterIt) {
  struct Case {
    std::string data;
    std::string pattern;
    std::int64_t expected;
  };
  // Each expected value is the first index i where the pattern matches and i plus its length is
  // below the data's size; otherwise, or for an empty pattern, -1.
  const std::vector<Case> cases{
      {"abcabc", "ca", 2},
      {"xxaab", "ab", -1},  // would end on the last byte
      {"xxaabx", "ab", 3},
      {"abc", "c", -1},
      {"abcc", "c", 2},
      {"ab", "ab", -1},  // the data must be longer than the pattern
      {"abc", "", -1},
      {std::string("\0\0\x01\0", 4), std::string("\0\x01", 2), 1},
  };
  for (const Case& c : cases) {
    const auto bytes = [](const std::string& s) {
      return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(findBytes(bytes(c.data), bytes(c.pattern)), c.expected) << c.data << " / " << c.pattern;
  }
}

TEST(BinaryValues, NegativeOffsetMagnitude) {
  // Each magnitude is 2^(8n) minus the value, n being the bytes the value occupies: 0xFE is one
  // byte, so 256 - 254 = 2.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> cases{
      {0, 0},
      {0xFF, 1},
      {0x80, 128},
      {0xFE, 2},
      {0xFFFF00, 256},
      {0x8000, 0x8000},
      {0xFFFFFFFFFFFFFFFF, 1},
      {0x8000000000000000, 0x8000000000000000},
  };
  for (const auto& [value, magnitude] : cases) EXPECT_EQ(negativeOffsetMagnitude(value), magnitude) << value;
}

TEST(BinaryValues, RoundUpToMultiple) {
  EXPECT_EQ(roundUpToMultiple(0, 8), 0u);
  EXPECT_EQ(roundUpToMultiple(8, 8), 8u);
  EXPECT_EQ(roundUpToMultiple(9, 8), 16u);
  // A multiple of 0 leaves the value unchanged.
  EXPECT_EQ(roundUpToMultiple(5, 0), 5u);
  // The result exceeds 32 bits, so the value is not truncated to its input's width.
  EXPECT_EQ(roundUpToMultiple(UINT32_MAX, 4096), 0x100000000u);
}

TEST(BinaryValues, ReadU64IsLittleEndian) {
  const std::array<std::uint8_t, 8> record{1, 2, 3, 4, 5, 6, 7, 8};
  // The first byte is the least significant.
  EXPECT_EQ(readU64(record), 0x0807060504030201u);
}

}  // namespace
}  // namespace orvicel
