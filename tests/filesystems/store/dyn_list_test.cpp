/*
 * Exercises the growable byte list: plain and record appends, the growth policy, UTF-16 string
 * appends with their terminators, and both compressed-read entry points. Tests call dynListInit
 * first, append through dynListAppendBytes or dynListAppendString, and read back through data and
 * length. AllocationFaults scopes make chosen allocations fail, and WarningRecorder collects the
 * AllocationFailure codes logged meanwhile. A failed growth is expected to leave data, capacity
 * and content untouched.
 */
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry.h"
#include "tests/core/allocation_faults.h"
#include "tests/core/memory_byte_stream.h"

namespace orvicel {
namespace {

using test::AllocationFaults;
using test::WarningRecorder;

// Consecutive byte values starting at seed, wrapping past 255, so a shifted or lost byte changes a
// comparison.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

// Copies only the counted bytes; room between length and capacity is ignored.
std::vector<std::uint8_t> contentOf(const DynList& list) { return {list.data, list.data + list.length}; }

struct ThresholdCase {
  const char* label;
  std::uint64_t spareBeforeAppend;  // capacity - length
  bool grows;
  friend void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.label; }
};

class RecordAppendThreshold : public testing::TestWithParam<ThresholdCase> {};

// Capacity stays 4096 while a filler leaves 137 or 138 bytes spare; appending one ScanEntry must
// grow the list at 137 and not at 138, and length must include the record either way.
TEST_P(RecordAppendThreshold, GrowsWhenTheRecordWouldEatIntoTheSlack) {
  DynList list;
  ASSERT_NE(dynListInit(list, 4096, DynListId::entryList), nullptr);
  // Filler length is 4096 minus the spare count, e.g. 3959 bytes for spare137.
  const auto filler = pattern(4096 - GetParam().spareBeforeAppend, 1);
  ASSERT_NE(dynListAppendBytes(list, filler.data(), filler.size()), nullptr);
  ASSERT_EQ(list.capacity, 4096u);

  const ScanEntry record;
  ASSERT_NE(dynListAppendBytes(list, &record, sizeof record), nullptr);
  EXPECT_EQ(list.capacity > 4096, GetParam().grows);
  EXPECT_EQ(list.length, filler.size() + sizeof record);
}

// The two cases sit on either side of the growth boundary.
INSTANTIATE_TEST_SUITE_P(DynList, RecordAppendThreshold,
                         testing::Values(ThresholdCase{"spare137", 137, true}, ThresholdCase{"spare138", 138, false}),
                         test::caseLabel<ThresholdCase>);

// A 100,000-byte append to a 64-byte list holding 10 bytes must fit in one call. It must leave
// more than 69 bytes of spare capacity and keep the head in front. It must return a pointer to the
// copied block inside the list.
TEST(DynList, OneAppendFarLargerThanTheStepGrowsUntilItFits) {
  DynList list;
  ASSERT_NE(dynListInit(list, 64, DynListId::savedFileRuns), nullptr);
  const auto head = pattern(10, 7);
  const auto big = pattern(100'000, 3);
  ASSERT_NE(dynListAppendBytes(list, head.data(), head.size()), nullptr);
  const std::uint8_t* stored = dynListAppendBytes(list, big.data(), big.size());

  ASSERT_NE(stored, nullptr);
  EXPECT_GT(list.capacity, list.length + 69);
  EXPECT_EQ(0, std::memcmp(stored, big.data(), big.size()));
  EXPECT_EQ(0, std::memcmp(list.data, head.data(), head.size()));
}

TEST(DynList, ContentSurvivesManyGrowths) {
  DynList list;
  ASSERT_NE(dynListInit(list, 256, DynListId::rebuildList), nullptr);
  std::vector<std::uint8_t> expected;
  // Piece sizes cycle from 1 to 90 bytes over 200 appends, so some land inside the current
  // capacity and some force growth.
  for (std::uint8_t i = 0; i < 200; ++i) {
    const auto piece = pattern(i % 90 + 1, i);
    ASSERT_NE(dynListAppendBytes(list, piece.data(), piece.size()), nullptr);
    expected.insert(expected.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(contentOf(list), expected);
}

// Inside the fault scope the 1000-byte append returns null. The old buffer pointer, capacity and
// 40 bytes must survive, with exactly one resizing warning logged.
TEST(DynList, FailedGrowthKeepsTheBufferAndItsContent) {
  WarningRecorder warnings;
  DynList list;
  ASSERT_NE(dynListInit(list, 128, DynListId::rawList), nullptr);
  const auto first = pattern(40, 9);
  ASSERT_NE(dynListAppendBytes(list, first.data(), first.size()), nullptr);
  const std::uint8_t* buffer = list.data;
  const std::uint64_t capacity = list.capacity;
  {
    const AllocationFaults faults(AllocationFaults::Fail::growth);
    const auto big = pattern(1000, 1);
    EXPECT_EQ(dynListAppendBytes(list, big.data(), big.size()), nullptr);
  }
  EXPECT_EQ(list.data, buffer);
  EXPECT_EQ(list.capacity, capacity);
  EXPECT_EQ(contentOf(list), first);
  EXPECT_EQ(warnings.warnings(), std::vector{AllocationFailure::resizing});

  const auto more = pattern(1000, 5);
  // After the scope ends, an append of the same size succeeds and follows the first 40 bytes.
  EXPECT_NE(dynListAppendBytes(list, more.data(), more.size()), nullptr) << "the list works again once memory is back";
  EXPECT_EQ(list.length, first.size() + more.size());
}

// Allocations above 2000 bytes fail here: the second 900-byte append needs 1800 bytes, larger
// growth is refused, and capacity must end at exactly 2000. No warning may be logged, since the
// append still succeeds.
TEST(DynList, FallsBackToTheSmallestGrowthWhenGeometricGrowthIsRefused) {
  WarningRecorder warnings;
  DynList list;
  ASSERT_NE(dynListInit(list, 1000, DynListId::entryList), nullptr);
  const auto filler = pattern(900, 0);
  {
    const AllocationFaults faults(AllocationFaults::Fail::aboveLimit, 2000);
    ASSERT_NE(dynListAppendBytes(list, filler.data(), filler.size()), nullptr);
    ASSERT_NE(dynListAppendBytes(list, filler.data(), filler.size()), nullptr);
  }
  EXPECT_EQ(list.capacity, 2000u);
  EXPECT_TRUE(warnings.warnings().empty());
}

// A null source fails quietly, with length still 0 and no warning. After dynListFree zeroes data,
// length and capacity, each of the two appends fails and logs appendWithoutBuffer.
TEST(DynList, AppendsOfNothingOrToNoBufferFail) {
  WarningRecorder warnings;
  DynList list;
  ASSERT_NE(dynListInit(list, 128, DynListId::rawList), nullptr);
  EXPECT_EQ(dynListAppendBytes(list, nullptr, 68), nullptr);
  EXPECT_EQ(list.length, 0u);
  EXPECT_TRUE(warnings.warnings().empty());

  dynListFree(list);
  EXPECT_EQ(list.data, nullptr);
  EXPECT_EQ(list.length, 0u);
  EXPECT_EQ(list.capacity, 0u);
  const ScanEntry record;
  EXPECT_EQ(dynListAppendBytes(list, &record, sizeof record), nullptr);
  EXPECT_EQ(dynListAppendString(list, u"x"), nullptr);
  EXPECT_EQ(warnings.warnings(),
            (std::vector{AllocationFailure::appendWithoutBuffer, AllocationFailure::appendWithoutBuffer}));
}

// When the first allocation fails, init returns null, capacity stays 0 and one allocating warning
// is logged.
TEST(DynList, FailedCreationLeavesNoBufferAndWarns) {
  WarningRecorder warnings;
  DynList list;
  {
    const AllocationFaults faults(AllocationFaults::Fail::fresh);
    EXPECT_EQ(dynListInit(list, 128, DynListId::entryList), nullptr);
  }
  EXPECT_EQ(list.capacity, 0u);
  EXPECT_EQ(warnings.warnings(), std::vector{AllocationFailure::allocating});
}

struct StringCase {
  const char* label;
  std::u16string text;
  friend void PrintTo(const StringCase& c, std::ostream* out) { *out << c.label; }
};

class AppendString : public testing::TestWithParam<StringCase> {};

// Length counts the text plus one terminator, 2*(n+1) bytes, e.g. 26 for the 12-unit path. A
// second zero unit is written after it but not counted. dynListLastString must return the start of
// that text.
TEST_P(AppendString, StoresTheTextWithTerminatorAndOneMoreUncountedZero) {
  DynList list;
  ASSERT_NE(dynListInit(list, 16, DynListId::explorerHistory), nullptr);
  const std::u16string& text = GetParam().text;
  const char16_t* stored = dynListAppendString(list, text);

  ASSERT_NE(stored, nullptr);
  const std::uint64_t counted = (text.size() + 1) * 2;
  EXPECT_EQ(list.length, counted);
  EXPECT_EQ(std::u16string(stored), text);
  EXPECT_EQ(stored[text.size()], 0);
  EXPECT_EQ(stored[text.size() + 1], 0) << "the uncounted zero";
  EXPECT_EQ(dynListLastString(list), stored);
}

INSTANTIATE_TEST_SUITE_P(DynList, AppendString,
                         testing::Values(StringCase{"empty", u""}, StringCase{"path", u"C:\\Recovered"},
                                         StringCase{"accented", std::u16string(40, u'\u00E9')}),
                         test::caseLabel<StringCase>);

TEST(DynList, TextsStayBackToBackAcrossGrowth) {
  DynList list;
  ASSERT_NE(dynListInit(list, 16, DynListId::outputFolderHistory), nullptr);
  std::vector<std::u16string> texts;
  for (int i = 0; i < 100; ++i) {
    texts.push_back(u"folder " + std::u16string(static_cast<std::size_t>(i % 13), u'x'));
    ASSERT_NE(dynListAppendString(list, texts.back()), nullptr);
  }
  // Each text starts right after the previous terminator, so stepping by size+1 units walks them
  // all. The uncounted zero of one append lies where the next text begins.
  const char16_t* at = reinterpret_cast<const char16_t*>(list.data);
  for (const std::u16string& text : texts) {
    EXPECT_EQ(std::u16string(at), text);
    at += text.size() + 1;
  }
  EXPECT_EQ(std::u16string(dynListLastString(list)), texts.back());
}

// The decoder gets a span of exactly the requested 5000 bytes; returning true makes the result 1
// and adds exactly those bytes after the existing content.
TEST(DynList, ReadCompressedAddsExactlyTheDecodedBytes) {
  DynList list;
  ASSERT_NE(dynListInit(list, 1000, DynListId::entryList), nullptr);
  const auto block = pattern(5000, 11);
  const int result = dynListReadCompressed(list, block.size(), [&](std::span<std::uint8_t> room) {
    EXPECT_EQ(room.size(), block.size());
    std::memcpy(room.data(), block.data(), block.size());
    return true;
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(contentOf(list), block);
}

TEST(DynList, ReadCompressedLeavesTheLengthWhenDecodingFails) {
  DynList list;
  ASSERT_NE(dynListInit(list, 1000, DynListId::rawList), nullptr);
  // A decoder returning false yields 0, and none of the 3000 requested bytes are counted.
  EXPECT_EQ(dynListReadCompressed(list, 3000, [](std::span<std::uint8_t>) { return false; }), 0);
  EXPECT_EQ(list.length, 0u);
}

TEST(DynList, ReadCompressedRoomHoldsNoStaleBytes) {
  DynList list;
  ASSERT_NE(dynListInit(list, 1000, DynListId::rebuildList), nullptr);  // the test allocator poisons fresh memory
  ASSERT_EQ(dynListReadCompressed(list, 3000, [](std::span<std::uint8_t> room) {
              room[0] = 1;  // a decoder that leaves most of the room alone
              return true;
            }),
            1);
  // The decoder writes only room[0], so no later byte of the room may still hold the poison value;
  // the list must clear the room before handing it over.
  EXPECT_EQ(std::count(list.data + 1, list.data + list.length, test::poisonByte), 0);
}

// A session's list written as a compressed stream comes back into a list
// that already holds entries, behind them.
TEST(DynList, ReadsACompressedStreamBehindItsContent) {
  test::MemorySink sink;
  const auto saved = pattern(70'000, 5);
  ASSERT_TRUE(writeCompressedStream(sink, saved));

  DynList list;
  ASSERT_NE(dynListInit(list, 1000, DynListId::entryList), nullptr);
  const auto before = pattern(100, 9);
  ASSERT_NE(dynListAppendBytes(list, before.data(), before.size()), nullptr);
  test::MemorySource source(sink.written);
  ASSERT_EQ(dynListReadCompressedStream(list, saved.size(), source, sink.written.size()), 1);
  auto expected = before;
  expected.insert(expected.end(), saved.begin(), saved.end());
  EXPECT_EQ(contentOf(list), expected);

  test::MemorySource damaged(sink.written);
  // The same stream cut to half its byte length must fail with 0, and the length must stay at the
  // 100 + 70,000 bytes already read.
  EXPECT_EQ(dynListReadCompressedStream(list, saved.size(), damaged, sink.written.size() / 2), 0);
  EXPECT_EQ(list.length, expected.size());
}

// A damaged session may claim gigabytes for a stream of a few bytes: no
// room is made (and zeroed) for what the stream cannot hold.
TEST(DynList, ALengthItsStreamCannotHoldIsRefusedBeforeTheListGrows) {
  DynList list;
  ASSERT_NE(dynListInit(list, 1000, DynListId::entryList), nullptr);
  const std::vector<std::uint8_t> stream(8, 0x44);
  test::MemorySource source(stream);
  // 0xDBF5FFFD bytes, about 3.69 billion, are claimed from an 8-byte stream; the call must return
  // 0 with capacity still 1000.
  EXPECT_EQ(dynListReadCompressedStream(list, 0xDBF5FFFD, source, 8), 0);
  EXPECT_EQ(list.capacity, 1000u);
  EXPECT_EQ(list.length, 0u);
}

}  // namespace
}  // namespace orvicel
