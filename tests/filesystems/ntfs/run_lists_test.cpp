// Run lists: decoding, position mapping through sparse runs, and the codec
// that rebuilds lists from pieces.
#include <gtest/gtest.h>

#include <vector>

#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/run_list_codec.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DecodeDataRun, ReadsLengthAndSignedOffsetAndLeavesTheLcnForSparseRuns) {
  // Each run opens with a header byte: its low nibble counts length bytes and its high nibble
  // counts offset bytes. So 0x21 gives length 0x10 = 16 and offset 0x0100 = 256. Then 0x01 has no
  // offset bytes, so it is a sparse run of 8. Then 0x11 gives length 4 and offset 0xF0 = -16,
  // landing at 256 - 16 = 240, and 0x00 ends the list.
  const Bytes list = {0x21, 0x10, 0x00, 0x01, 0x01, 0x08, 0x11, 0x04, 0xF0, 0x00};
  std::size_t cursor = 0;
  DataRun run;
  ASSERT_EQ(decodeDataRun(list, cursor, run), RunDecode::run);
  EXPECT_FALSE(run.sparse);
  EXPECT_EQ(run.length, 16u);
  EXPECT_EQ(run.lcn, 256u);
  // The cursor moves past the header, one length byte and two offset bytes: 1 + 1 + 2 = 4.
  EXPECT_EQ(cursor, 4u);
  ASSERT_EQ(decodeDataRun(list, cursor, run), RunDecode::run);
  EXPECT_TRUE(run.sparse);
  EXPECT_EQ(run.length, 8u);
  EXPECT_EQ(run.lcn, 256u) << "a sparse run leaves the LCN";
  ASSERT_EQ(decodeDataRun(list, cursor, run), RunDecode::run);
  EXPECT_EQ(run.delta, -16);
  EXPECT_EQ(run.lcn, 240u);
  // Decoding the 0x00 marker returns end and still moves the cursor past it, so the cursor reaches
  // the list's size.
  EXPECT_EQ(decodeDataRun(list, cursor, run), RunDecode::end);
  EXPECT_EQ(cursor, list.size());
}

TEST(DecodeDataRun, RejectsWhatNoValidListHolds) {
  struct Case {
    const char* what;
    Bytes list;
  };
  const Case cases[] = {
      {"nine length bytes", {0x19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0}},
      {"nine offset bytes", {0x91, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
      {"no length bytes", {0x10, 0x05, 0}},
      {"a run cut by the attribute's end", {0x31, 0x04, 0x00}},
      {"a length of zero", {0x11, 0x00, 0x05, 0}},
      {"an LCN below zero", {0x11, 0x04, 0xF0, 0}},
  };
  for (const Case& c : cases) {
    std::size_t cursor = 0;
    DataRun run;
    // The low-level decoder and the reader must agree on every case; malformed() is what tells a
    // refused list apart from one that simply ended.
    EXPECT_EQ(decodeDataRun(c.list, cursor, run), RunDecode::malformed) << c.what;
    DataRunReader reader(c.list);
    EXPECT_FALSE(reader.next(run)) << c.what;
    EXPECT_TRUE(reader.malformed()) << c.what;
  }
}

TEST(DecodeDataRun, AListWithoutEndMarkerStopsAtTheAttributesEnd) {
  // One run of 4 clusters at 16 with no 0x00 after it.
  const Bytes list = {0x11, 0x04, 0x10};
  DataRunReader reader(list);
  DataRun run;
  EXPECT_TRUE(reader.next(run));
  // Running out of bytes right after a whole run ends the walk the way the marker does, without
  // flagging the list.
  EXPECT_FALSE(reader.next(run));
  EXPECT_FALSE(reader.malformed());
}

TEST(MapVcnToLcn, SparseRunsHoldNoPositionsAndUnitsBehindThemExtendTheCount) {
  // [8 clusters at 100][sparse 8][8 clusters at 108]: the second data run
  // lies right behind the first on disk.
  const Bytes list = test::makeRunList({{8, 100}, {8, 0, true}, {8, 108}});
  // Positions count only clusters of data runs, so positions 0 to 15 cover the first and third
  // runs. The count runs on across the sparse run because the third run starts at 108 = 100 + 8,
  // right where the first ends.
  const RunMapping atStart = mapVcnToLcn(list, 0);
  EXPECT_EQ(atStart.lcn, 100u);
  EXPECT_EQ(atStart.count, 16u);
  const RunMapping inside = mapVcnToLcn(list, 3);
  EXPECT_EQ(inside.lcn, 103u);
  // From position 3, at cluster 103, the joined span has 16 - 3 = 13 clusters left.
  EXPECT_EQ(inside.count, 13u);
  const RunMapping second = mapVcnToLcn(list, 8);
  EXPECT_EQ(second.lcn, 108u) << "position 8 is the first cluster of the third run";
  EXPECT_EQ(second.count, 8u);
  // Position 16 is past all 16 data clusters, so nothing maps.
  EXPECT_EQ(mapVcnToLcn(list, 16).count, 0u);
}

TEST(MapVcnToLcn, RunsThatDoNotFollowOnDiskOrHaveNoSparseRunBetweenEndTheCount) {
  // At 200 the third run does not start where the first ends (108), so the count stops at 8.
  EXPECT_EQ(mapVcnToLcn(test::makeRunList({{8, 100}, {8, 0, true}, {8, 200}}), 0).count, 8u);
  // Two touching runs with no sparse run between them are still reported as 8, not 16.
  EXPECT_EQ(mapVcnToLcn(test::makeRunList({{8, 100}, {8, 108}}), 0).count, 8u);
}

TEST(RunListSummaries, FirstLcnCountAndMeasure) {
  const Bytes list = test::makeRunList({{8, 100}, {4, 0, true}, {2, 50}});
  EXPECT_EQ(firstRunLcn(list), 100u);
  EXPECT_EQ(countDataRunClusters(list), 14u) << "sparse runs count";
  const RunListMeasure measure = measureDataRuns(list);
  // The measured bytes leave out the closing 0x00.
  EXPECT_EQ(measure.bytes, list.size() - 1);
  EXPECT_EQ(measure.lastLcn, 50u);
  // A list that opens with a sparse run reports 0, the same as an empty list, rather than the LCN
  // of its first data run.
  EXPECT_EQ(firstRunLcn(test::makeRunList({{4, 0, true}, {2, 50}})), 0u);
  EXPECT_EQ(firstRunLcn(Bytes{}), 0u);
}

TEST(RunExtents, GiveEveryRunItsVirtualClusters) {
  // Starting at position 10, each extent begins where the one before ended, sparse runs included:
  // 10 + 8 = 18, then 18 + 4 = 22.
  const auto extents = runExtents(test::makeRunList({{8, 100}, {4, 0, true}, {2, 50}}), 10);
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_EQ(extents[1].vcn, 18u);
  EXPECT_TRUE(extents[1].sparse);
  EXPECT_EQ(extents[2].vcn, 22u);
  EXPECT_EQ(extents[2].lcn, 50u);
  // A list with a malformed header yields no extents at all, not a partial set.
  EXPECT_TRUE(runExtents(Bytes{0x19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0}).empty());
}

TEST(RunListCodec, NumbersOfOneToEightBytes) {
  // A signed read extends the top bit of the last byte across the value.
  EXPECT_EQ(readLittleEndian(Bytes{0x80}, 1, true), 0xFFFFFFFFFFFFFF80ull);
  EXPECT_EQ(readLittleEndian(Bytes{0x80}, 1, false), 0x80u);
  EXPECT_EQ(readLittleEndian(Bytes{0x34, 0x12}, 8, false), 0x1234u) << "bytes past the span are missing";
  struct Case {
    std::int64_t value;
    std::size_t bytes;
  };
  // A signed value needs one more byte whenever its top bit would flip the sign: 0x7F fits in one
  // byte but 0x80 needs two, while -0x80 fits in one and -0x81 needs two; 1 << 40 sits in the
  // sixth byte.
  for (const Case c : {Case{0, 1}, Case{0x7F, 1}, Case{0x80, 2}, Case{-0x80, 1}, Case{-0x81, 2},
                       Case{std::int64_t{1} << 40, 6}, Case{INT64_MIN, 8}}) {
    EXPECT_EQ(minSignedBytes(c.value), c.bytes) << c.value;
  }
  // Zero still takes one byte.
  EXPECT_EQ(minUnsignedBytes(0), 1u);
  EXPECT_EQ(minUnsignedBytes(0xFF), 1u);
  EXPECT_EQ(minUnsignedBytes(0x100), 2u);
  EXPECT_EQ(minUnsignedBytes(~std::uint64_t{0}), 8u);
}

TEST(RunListCodec, EncodedRunsDecodeToWhatWasEncoded) {
  std::uint8_t out[maxEncodedRunBytes];
  ASSERT_EQ(encodeDataRun(out, 16, -16), 3u);
  // Length 16 and offset -16 each fit in one byte, giving header 0x11 and 3 bytes in all.
  EXPECT_EQ(Bytes(out, out + 3), (Bytes{0x11, 0x10, 0xF0}));
  for (const auto& [length, offset] : {std::pair<std::uint64_t, std::int64_t>{1, 1}, {0x1234567, -0x7654321},
                                       {~std::uint64_t{0} >> 1, INT64_MAX}, {300, -1}}) {
    const std::size_t n = encodeDataRun(out, length, offset);
    std::size_t cursor = 0;
    DataRun run;
    // A negative offset added to an LCN of 0 would fall below zero, which the decoder refuses, so
    // those cases start from a high LCN. The check then compares against the unsigned sum.
    run.lcn = offset < 0 ? 0x7FFFFFFFFFFFFFFFull : 0;
    const std::uint64_t before = run.lcn;
    ASSERT_EQ(decodeDataRun(std::span<const std::uint8_t>(out, n), cursor, run), RunDecode::run);
    EXPECT_EQ(run.length, length);
    EXPECT_EQ(run.delta, offset);
    EXPECT_EQ(run.lcn, before + static_cast<std::uint64_t>(offset));
  }
  // A 2-byte buffer cannot hold the 3-byte run, and the encoder returns 0 instead of writing part
  // of it.
  EXPECT_EQ(encodeDataRun(std::span<std::uint8_t>(out, 2), 16, -16), 0u) << "no room";
}

TEST(RunListCodec, WalkDataRunsPlacesTheFirstRunAtTheGivenLcn) {
  // Offsets +10 (ignored), sparse, +5, -3.
  const Bytes piece = {0x11, 0x02, 0x0A, 0x01, 0x04, 0x11, 0x02, 0x05, 0x11, 0x01, 0xFD, 0x00};
  // The first run's +10 is replaced by 1000 and the sparse run moves nothing. Then +5 gives 1005
  // and -3 gives 1002, and the last run's LCN is returned.
  EXPECT_EQ(walkDataRuns(piece, 1000), 1002u);
  // On a malformed header the walk returns the LCN it started from.
  EXPECT_EQ(walkDataRuns(Bytes{0x19, 0, 0}, 7), 7u) << "a header with nine length bytes stops the walk";
}

TEST(CountRunFragments, JoinsRunsThatFollowOnAndSkipsHoles) {
  struct Case {
    const char* what;
    std::vector<RunExtent> runs;
    std::uint64_t fragments;
  };
  const std::vector<Case> cases{
      {"none", {}, 0},
      {"one run", {{0, 8, 100}}, 1},
      {"two apart", {{0, 8, 100}, {8, 4, 300}}, 2},
      {"two that follow on", {{0, 8, 100}, {8, 4, 108}}, 1},
      {"a hole between pieces that would follow on", {{0, 8, 100}, {8, 4, 0, true}, {12, 4, 108}}, 1},
      {"only holes", {{0, 8, 0, true}}, 0},
      {"back to an earlier cluster", {{0, 8, 100}, {8, 8, 50}, {16, 8, 58}}, 2},
      {"a run at cluster 0 first", {{0, 2, 0}, {2, 2, 2}}, 1},
  };
  // Sparse runs neither start a fragment nor break one, so 100..107 and 108..111 stay one fragment
  // with a hole between them. Going back from 100 to 50 starts a new fragment, which the run at 58
  // then extends, giving 2. A run at cluster 0 counts like any other.
  for (const Case& c : cases) EXPECT_EQ(countRunFragments(c.runs), c.fragments) << c.what;
}

}  // namespace
}  // namespace orvicel
