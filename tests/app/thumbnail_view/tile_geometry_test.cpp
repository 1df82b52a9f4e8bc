#include "app/thumbnail_view/tile_geometry.h"

#include <gtest/gtest.h>

namespace orvicel::test {
namespace {

TEST(TileGeometry, LaysOutRowsFromTheClientSize) {
  struct Case {
    int width, height;
    std::uint32_t count, previousPerRow;
    std::uint32_t perRow, rows, fullRows, visibleRows;
    int tileWidth;
  };
  const Case cases[] = {
      // Four tiles of 214 fit in 900; the spare width is shared out.
      {900, 528, 10, 0, 4, 3, 3, 3, 225},
      // A partly visible row counts as visible, not as full.
      {900, 600, 10, 0, 4, 3, 3, 4, 225},
      // Narrower than one tile: the previous tiles per row stay.
      {100, 528, 10, 3, 3, 4, 3, 3, 71},
      {100, 528, 10, 0, 1, 10, 3, 3, 214},
      // No items, a client lower than a tile.
      {900, 50, 0, 0, 4, 0, 1, 1, 225},
      {214, 176, 1, 0, 1, 1, 1, 1, 214},
  };
  for (const Case& c : cases) {
    const TileLayout layout = layoutTiles({}, c.width, c.height, c.count, c.previousPerRow);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " count " << c.count);
    EXPECT_EQ(layout.perRow, c.perRow);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.fullRows, c.fullRows);
    EXPECT_EQ(layout.visibleRows, c.visibleRows);
    EXPECT_EQ(layout.tileWidth, c.tileWidth);
  }
}

TEST(TileGeometry, VisibleRangeEndsAtTheLastItem) {
  const TileLayout layout = layoutTiles({}, 900, 600, 10, 0);  // 4 per row, 4 visible rows
  const TileRange top = visibleTiles(layout, 0);
  EXPECT_EQ(top.first, 0u);
  EXPECT_EQ(top.end, 10u);
  const TileRange scrolled = visibleTiles(layout, 2);
  EXPECT_EQ(scrolled.first, 8u);
  EXPECT_EQ(scrolled.end, 10u);
  EXPECT_TRUE(visibleTiles(layout, 3).empty());
}

TEST(TileGeometry, HitTestsFindTheTileUnderThePoint) {
  const TileLayout layout = layoutTiles({}, 900, 528, 10, 0);  // 4 per row of 225, rows of 176
  struct Case {
    std::uint32_t topRow;
    int x, y;
    std::optional<std::uint32_t> index;
  };
  const Case cases[] = {
      {0, 0, 0, 0u},          {0, 224, 175, 0u},      {0, 225, 0, 1u},  {0, 899, 176, 7u},
      {1, 10, 10, 4u},        {0, 300, 352, 9u},      // the last item
      {0, 450, 352, std::nullopt},                    // beside the short last row
      {0, 900, 10, std::nullopt},                     // right of the last column
      {0, -1, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tileAt(layout, c.topRow, c.x, c.y), c.index) << c.topRow << " " << c.x << "," << c.y;
  }
}

TEST(TileGeometry, ArrowsWrapAtTheEndsOfRowsAndStopAtTheEndsOfTheList) {
  const TileLayout layout = layoutTiles({}, 900, 528, 10, 0);  // rows 0-3, 4-7, 8-9; 3 full rows
  struct Case {
    std::uint32_t from;
    TileMove move;
    std::uint32_t to;
  };
  const Case cases[] = {
      {4, TileMove::left, 3},      // first of a row: last of the row above
      {3, TileMove::right, 4},     // last of a row: first of the next
      {0, TileMove::left, 0},      {9, TileMove::right, 9},
      {5, TileMove::up, 1},        {1, TileMove::up, 1},
      {5, TileMove::down, 9},      {6, TileMove::down, 6},  // no tile below
      {0, TileMove::home, 0},      {5, TileMove::end, 9},
      {1, TileMove::pageDown, 9},  // past the end: the last row's tile of the column, or the last
      {0, TileMove::pageDown, 8},  {9, TileMove::pageUp, 1},
      {42, TileMove::left, 8},     // an index past the count is the last item first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(movedSelection(layout, c.from, c.move), c.to) << c.from << " move " << static_cast<int>(c.move);
  }
}

TEST(TileGeometry, ScrollsAsLittleAsNeededToShowTheSelection) {
  const TileLayout layout = layoutTiles({}, 900, 528, 100, 0);  // 25 rows, 3 full rows
  EXPECT_EQ(topRowShowing(layout, 0, 5), 0u);
  EXPECT_EQ(topRowShowing(layout, 0, 12), 1u);  // row 3 comes in at the bottom
  EXPECT_EQ(topRowShowing(layout, 10, 12), 3u);
  EXPECT_EQ(topRowShowing(layout, 40, 99), 22u);
  EXPECT_EQ(clampedTopRow(layout, 40), 22u);
}

TEST(TileGeometry, PictureAndNameBoxesStayInsideTheTile) {
  const TileLayout layout = layoutTiles({}, 900, 528, 10, 0);
  const TileBox tile = tileBox(layout, 1, 6);
  EXPECT_EQ(tile.left, 450);
  EXPECT_EQ(tile.top, 0);
  const TileBox picture = tilePictureBox(tile);
  EXPECT_EQ(picture.right - picture.left, tilePictureWidth);
  EXPECT_EQ(picture.bottom - picture.top, tilePictureHeight);
  EXPECT_GE(picture.left, tile.left + 4);
  EXPECT_LE(picture.right, tile.right - 4);
  EXPECT_GE(picture.top, tile.top + 4);
  const TileBox name = tileNameBox(tile);
  EXPECT_LE(name.bottom, tile.bottom);
  EXPECT_GE(name.top, picture.bottom) << "the name is not drawn over the picture";
  EXPECT_GT(name.right, name.left);
}

}  // namespace
}  // namespace orvicel::test
