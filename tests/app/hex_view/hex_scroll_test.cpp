/*
 * Checks HexScrollState, which keeps the top row of a window over a count of rows, applies scroll
 * requests clamped at both ends, and maps rows onto a scroll bar whose positions fit 32 bits by
 * dividing them by a divisor; and WheelSteps, which turns wheel deltas into whole lines and keeps
 * the rest.
 */
#include "app/hex_view/hex_scroll.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/hex_view/hex_rows.h"
#include "tests/app/hex_view/gibibyte.h"

namespace orvicel {
namespace {

using test::gib;

// Reaches a given top by going to the bottom and stepping up; a top past the last one stays at the
// bottom, which the caller's ASSERT then catches.
HexScrollState at(std::uint64_t rows, std::uint32_t visible, std::uint64_t top) {
  HexScrollState state;
  state.reset(rows, visible);
  state.apply(HexScroll::bottom);
  while (state.top() > top) state.apply(HexScroll::lineUp);
  return state;
}

TEST(HexScroll, EachRequestMovesTheTopAndStopsAtTheEnds) {
  // 100 rows, 30 visible: the last top row is 70.
  struct Case {
    std::uint64_t top;
    HexScroll request;
    std::uint64_t after;
  };
  // Pages are 30 rows: 40 up goes to 10, 20 up is clamped to 0, 10 down goes to 40, 50 down is
  // clamped to 70.
  const Case cases[] = {
      {10, HexScroll::lineUp, 9},    {0, HexScroll::lineUp, 0},      {10, HexScroll::lineDown, 11},
      {70, HexScroll::lineDown, 70}, {40, HexScroll::pageUp, 10},    {20, HexScroll::pageUp, 0},
      {10, HexScroll::pageDown, 40}, {50, HexScroll::pageDown, 70},  {55, HexScroll::top, 0},
      {0, HexScroll::bottom, 70},
  };
  for (const Case& c : cases) {
    HexScrollState state = at(100, 30, c.top);
    ASSERT_EQ(state.top(), c.top);
    // apply reports true only when the top changed.
    EXPECT_EQ(state.apply(c.request), c.after != c.top) << static_cast<int>(c.request) << " from " << c.top;
    EXPECT_EQ(state.top(), c.after) << static_cast<int>(c.request) << " from " << c.top;
  }
}

TEST(HexScroll, NothingMovesWhileEveryRowFits) {
  for (const std::uint64_t rows : {0ull, 1ull, 30ull}) {
    HexScrollState state;
    state.reset(rows, 30);
    EXPECT_FALSE(state.scrollable());
    for (const HexScroll request : {HexScroll::lineDown, HexScroll::pageDown, HexScroll::bottom, HexScroll::thumb}) {
      EXPECT_FALSE(state.apply(request, 5));
      EXPECT_EQ(state.top(), 0u);
    }
  }
}

TEST(HexScroll, TheBottomShowsTheLastRowAsTheLastVisibleOne) {
  HexScrollState state;
  // 1701 bytes make 107 rows; the thumb set to the bar's bottom position leaves top 82, so row 106
  // is the last of the 25 visible.
  state.reset(hexRowCount(17 * 100 + 1), 25);
  state.apply(HexScroll::thumb, state.bar().max - static_cast<std::int32_t>(state.bar().page) + 1);
  EXPECT_EQ(state.top() + state.visibleRows(), state.rowCount());
}

TEST(HexScroll, ABiggerWindowPullsTheTopBackSoNoRowsAreWasted) {
  HexScrollState state = at(100, 30, 70);
  state.resize(50);
  EXPECT_EQ(state.top(), 50u);
  state.resize(200);
  EXPECT_EQ(state.top(), 0u);
}

// Large entries: the bar stays within 32-bit positions (past the 16 bits a
// scroll message carries), and its ends are the entry's ends.
TEST(HexScroll, LargeEntriesScrollInUnitsThatFitTheBar) {
  struct Case {
    std::uint64_t size;
    std::uint64_t divisor;
  };
  // Rows below 0x10000000 keep a divisor of 1, as 0x0FFFFFFF rows do; 0x10000000 rows and 4 GiB +
  // 1 bytes (0x10000001 rows) take 256, and the largest size (2^60 rows) takes 2^33.
  const Case cases[] = {{4 * gib + 1, 256}, {10 * gib, 256}, {0x10000000ull * 16 - 16, 1}, {0x10000000ull * 16, 256},
                        {std::numeric_limits<std::uint64_t>::max(), 0x200000000ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    HexScrollState state;
    state.reset(hexRowCount(c.size), 37);
    EXPECT_EQ(state.divisor(), c.divisor);
    const HexScrollBar top = state.bar();
    EXPECT_EQ(top.position, 0);
    EXPECT_GT(top.max, 0);
    EXPECT_LT(top.max, 0x10000000);

    state.apply(HexScroll::bottom);
    EXPECT_EQ(state.top(), state.rowCount() - 37);
    const HexScrollBar bottom = state.bar();
    EXPECT_EQ(bottom.position, bottom.max - static_cast<std::int32_t>(bottom.page) + 1);

    // The thumb dragged back to where the bar says the bottom is lands on
    // the bottom again; halfway lands halfway.
    state.apply(HexScroll::top);
    state.apply(HexScroll::thumb, bottom.position);
    EXPECT_EQ(state.top(), state.rowCount() - 37);
    state.apply(HexScroll::thumb, bottom.max / 2);
    // The thumb maps a bar position to that position times the divisor as the top row.
    EXPECT_EQ(state.top(), static_cast<std::uint64_t>(bottom.max / 2) * c.divisor);
    EXPECT_EQ(state.bar().position, bottom.max / 2);
    // A line down from there moves one row even when a unit is many.
    EXPECT_TRUE(state.apply(HexScroll::lineDown));
    EXPECT_EQ(state.top(), static_cast<std::uint64_t>(bottom.max / 2) * c.divisor + 1);
  }
}

TEST(HexScroll, PositionsPast16BitsMapToRows) {
  HexScrollState state;
  state.reset(1'000'000, 40);
  // 70000 lies past the 65535 that 16 bits hold, yet maps to row 70000; a negative position clamps
  // to row 0.
  state.apply(HexScroll::thumb, 70'000);
  EXPECT_EQ(state.top(), 70'000u);
  EXPECT_EQ(state.bar().position, 70'000);
  state.apply(HexScroll::thumb, -5);
  EXPECT_EQ(state.top(), 0u);
}

TEST(WheelSteps, WholeStepsBecomeLinesAndTheRestWaits) {
  // Trace: 30 is under a step and is kept; 30 more makes 60, one line with 20 kept; -60 makes -40,
  // one line up; -20 is kept.
  WheelSteps wheel(3);  // a step of 40
  EXPECT_EQ(wheel.lines(120), 3);
  EXPECT_EQ(wheel.lines(-120), -3);
  EXPECT_EQ(wheel.lines(30), 0);
  EXPECT_EQ(wheel.lines(30), 1);
  EXPECT_EQ(wheel.lines(-60), -1);
  EXPECT_EQ(wheel.lines(-20), 0);
  wheel.setScrollLines(0);
  // Zero lines per notch gives no lines for any delta.
  EXPECT_EQ(wheel.lines(1200), 0);
  wheel.setScrollLines(0xFFFFFFFF);  // the system's "a page per notch"
  EXPECT_EQ(wheel.lines(120), 0);
}

}  // namespace
}  // namespace orvicel
