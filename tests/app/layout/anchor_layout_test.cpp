/*
 * Drives AnchorTable through a map-backed fake instead of real windows. anchor places a control,
 * then registers its origin, parent size and flags under a key. relayout hands the table a getter
 * and a setter for rectangles, and the setter records each control it moves, in call order. The
 * tests cover each flag combination, a control that would shrink below nothing, the stop flag,
 * parents kept apart and the table's fixed capacity.
 */
#include "app/layout/anchor_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace orvicel {
namespace {

constexpr AnchorWindow dialog = 1;
constexpr AnchorWindow otherDialog = 2;

// Controls as a window manager would keep them.
class FakeWindows {
 public:
  void place(AnchorWindow control, PixelRect rect) { rects_[control] = rect; }
  PixelRect rect(AnchorWindow control) const { return rects_.at(control); }

  // ASSERT_TRUE inside a void helper ends only this helper on failure, not the test that called
  // it.
  void anchor(AnchorTable& table, int key, AnchorWindow control, AnchorWindow parent, PixelSize parentSize,
              std::uint32_t flags, PixelRect rect) {
    place(control, rect);
    ASSERT_TRUE(table.anchor(key, control, parent, {rect.left, rect.top}, parentSize, flags));
  }

  void relayout(AnchorTable& table, AnchorWindow parent, PixelSize size) {
    table.relayout(
        parent, size, [this](AnchorWindow control) { return rects_.at(control); },
        [this](AnchorWindow control, const PixelRect& rect) {
          rects_[control] = rect;
          moves_.push_back(control);
        });
  }

  const std::vector<AnchorWindow>& moves() const { return moves_; }

 private:
  std::map<AnchorWindow, PixelRect> rects_;
  std::vector<AnchorWindow> moves_;
};

TEST(AnchorLayout, EachFlagCombinationFollowsItsEdges) {
  struct Case {
    std::uint32_t flags;
    PixelRect after;  // of a control at 10,10,60,40 when the parent grows by 100 x 50
  };
  // With the parent grown by 100 x 50, stretching moves the right edge from 60 to 160 and the
  // bottom from 40 to 90. Moving shifts left and right by 100 and top and bottom by 50. Flags of 0
  // give the same result as anchorMoveRightDown.
  const Case cases[] = {
      {anchorStretch, {10, 10, 160, 90}},
      {anchorMoveRightDown, {110, 60, 160, 90}},
      {anchorStretchDown, {10, 10, 60, 90}},
      {anchorMoveDown, {10, 60, 60, 90}},
      {anchorStretchRight, {10, 10, 160, 40}},
      {anchorLeftFixed | anchorTopFixed, {10, 10, 60, 40}},
      {0, {110, 60, 160, 90}},
  };
  for (const Case& c : cases) {
    AnchorTable table;
    FakeWindows windows;
    windows.anchor(table, 1, 10, dialog, {400, 300}, c.flags, {10, 10, 60, 40});
    windows.relayout(table, dialog, {500, 350});
    EXPECT_EQ(windows.rect(10), c.after) << "flags " << c.flags;
  }
}

TEST(AnchorLayout, AControlThatWouldVanishKeepsItsSizeAndFollowsAgainLater) {
  AnchorTable table;
  FakeWindows windows;
  windows.anchor(table, 1, 10, dialog, {400, 300}, anchorStretch, {10, 10, 60, 40});
  // Shrinking the parent by 60 would take the width of 50 to -10, so the control is left where it
  // was.
  windows.relayout(table, dialog, {340, 300});  // the width would become -10
  EXPECT_EQ(windows.rect(10), (PixelRect{10, 10, 60, 40}));
  // From the 400 it last followed to 500 is 100, so the right edge goes from 60 to 160.
  windows.relayout(table, dialog, {500, 300});
  EXPECT_EQ(windows.rect(10), (PixelRect{10, 10, 160, 40})) << "measured from the last size it followed";
}

TEST(AnchorLayout, StopsWhereAControlWouldPassItsOriginToTheLeft) {
  AnchorTable table;
  FakeWindows windows;
  windows.anchor(table, 1, 10, dialog, {400, 300}, anchorMoveRightDown, {10, 10, 60, 40});
  windows.anchor(table, 2, 11, dialog, {400, 300}, anchorRightFollows | anchorTopFixed | anchorStopAtOrigin,
                 {300, 10, 350, 40});
  windows.anchor(table, 3, 12, dialog, {400, 300}, anchorMoveRightDown, {100, 100, 150, 140});
  // The parent shrinks by 20, so control 10 moves from 10 to -10. Control 11 carries
  // anchorStopAtOrigin and is expected to stay put. Control 12 was anchored after it and also
  // stays, though its flags would move it. As a result, only control 10 reaches the setter.
  windows.relayout(table, dialog, {380, 300});
  EXPECT_EQ(windows.rect(10), (PixelRect{-10, 10, 40, 40}));
  EXPECT_EQ(windows.rect(11), (PixelRect{300, 10, 350, 40})) << "stopped";
  EXPECT_EQ(windows.rect(12), (PixelRect{100, 100, 150, 140})) << "after the stop nothing moves";
  EXPECT_EQ(windows.moves(), std::vector<AnchorWindow>{10});
}

TEST(AnchorLayout, OnlyTheResizedWindowsControlsMove) {
  AnchorTable table;
  FakeWindows windows;
  windows.anchor(table, 1, 10, dialog, {400, 300}, anchorMoveRightDown, {10, 10, 60, 40});
  windows.anchor(table, 2, 20, otherDialog, {400, 300}, anchorMoveRightDown, {10, 10, 60, 40});
  windows.relayout(table, dialog, {410, 300});
  EXPECT_EQ(windows.moves(), std::vector<AnchorWindow>{10});
}

TEST(AnchorLayout, AKeyHasOneRecordAndTheTableHasRoomFor256) {
  AnchorTable table;
  EXPECT_TRUE(table.anchor(7, 10, dialog, {1, 2}, {400, 300}, anchorStretch));
  // Anchoring key 7 again replaces its control, origin and flags instead of adding a second
  // record.
  EXPECT_TRUE(table.anchor(7, 11, dialog, {3, 4}, {500, 300}, anchorMoveDown));
  EXPECT_EQ(table.size(), 1u);
  ASSERT_NE(table.find(7), nullptr);
  EXPECT_EQ(table.find(7)->control, 11u);
  EXPECT_EQ(table.find(7)->flags, anchorMoveDown);
  // Keys from 100 upward fill the table to capacity without touching key 7.
  for (int key = 100; table.size() < AnchorTable::capacity; ++key) {
    ASSERT_TRUE(table.anchor(key, 10, dialog, {}, {}, anchorStretch));
  }
  EXPECT_FALSE(table.anchor(99999, 10, dialog, {}, {}, anchorStretch));
  EXPECT_TRUE(table.anchor(7, 12, dialog, {}, {}, anchorStretch)) << "a known key is replaced even when full";
}

}  // namespace
}  // namespace orvicel
