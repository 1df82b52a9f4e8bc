/*
 * Computes the grid from the configured tile size and the client size. Every position question is
 * then answered from that TileLayout and a top row: the items on screen, tile rectangles, hit
 * tests, keyboard moves and scroll targets. Index arithmetic that can pass 32 bits is done in 64
 * bits before it is narrowed.
 */
#include "app/thumbnail_view/tile_geometry.h"

#include <algorithm>

namespace orvicel {

namespace {

// Where a tile's picture starts below the tile's top: inside its frame,
// which is 4 pixels in.
constexpr int pictureTop = 6;

}  // namespace

TileLayout layoutTiles(TileSize size, int clientWidth, int clientHeight, std::uint32_t count,
                       std::uint32_t previousPerRow) {
  TileLayout layout;
  layout.count = count;
  layout.tileHeight = std::max(size.height, 1);
  const int configuredWidth = std::max(size.width, 1);
  // Example: a client 700 wide with tiles 214 wide gives 3 per row, each 700 / 3 = 233 wide; 10
  // items then make 4 rows.
  if (clientWidth >= configuredWidth) {
    layout.perRow = static_cast<std::uint32_t>(clientWidth / configuredWidth);
  } else {
    layout.perRow = std::max<std::uint32_t>(previousPerRow, 1);
  }
  layout.tileWidth = std::max(clientWidth, configuredWidth) / static_cast<int>(layout.perRow);
  layout.rows = count / layout.perRow + (count % layout.perRow != 0 ? 1 : 0);
  const int height = std::max(clientHeight, 0);
  // A client 400 high with tiles 176 high gives 2 full rows and 3 visible ones, the third cut to
  // 48 pixels.
  layout.fullRows = std::max<std::uint32_t>(static_cast<std::uint32_t>(height / layout.tileHeight), 1);
  layout.visibleRows = static_cast<std::uint32_t>(height / layout.tileHeight) + (height % layout.tileHeight != 0 ? 1 : 0);
  layout.visibleRows = std::max<std::uint32_t>(layout.visibleRows, 1);
  return layout;
}

TileRange visibleTiles(const TileLayout& layout, std::uint32_t topRow) {
  // A top row past the last row gives the empty range {0, 0}.
  if (topRow >= layout.rows) return {};
  const std::uint64_t first = std::uint64_t{topRow} * layout.perRow;
  const std::uint64_t end = first + std::uint64_t{layout.visibleRows} * layout.perRow;
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(std::min<std::uint64_t>(end, layout.count))};
}

TileBox tileBox(const TileLayout& layout, std::uint32_t topRow, std::uint32_t index) {
  // Signed, since tiles above the top row give a negative row.
  const std::int64_t row = static_cast<std::int64_t>(index / layout.perRow) - topRow;
  const int column = static_cast<int>(index % layout.perRow);
  const int left = column * layout.tileWidth;
  // Rows far above or below the view are pinned just outside it.
  const std::int64_t top = std::clamp<std::int64_t>(row, -2, std::int64_t{layout.visibleRows} + 1) * layout.tileHeight;
  return {left, static_cast<int>(top), left + layout.tileWidth, static_cast<int>(top) + layout.tileHeight};
}

TileBox tilePictureBox(const TileBox& tile) {
  // Centred across, near the top of the frame so that the name's line
  // fits below it.
  const int left = tile.left + (tile.right - tile.left - tilePictureWidth) / 2;
  const int top = tile.top + pictureTop;
  return {left, top, left + tilePictureWidth, top + tilePictureHeight};
}

TileBox tileNameBox(const TileBox& tile) {
  return {tile.left + 18, tile.top + pictureTop + tilePictureHeight + 2, tile.right - 18, tile.bottom - 2};
}

std::optional<std::uint32_t> tileAt(const TileLayout& layout, std::uint32_t topRow, int x, int y) {
  if (x < 0 || y < 0) return std::nullopt;
  const std::uint32_t column = static_cast<std::uint32_t>(x / layout.tileWidth);
  // Points in the few pixels the integer division leaves right of the last column hit nothing.
  if (column >= layout.perRow) return std::nullopt;
  const std::uint64_t row = std::uint64_t{topRow} + static_cast<std::uint32_t>(y / layout.tileHeight);
  const std::uint64_t index = row * layout.perRow + column;
  if (index >= layout.count) return std::nullopt;
  return static_cast<std::uint32_t>(index);
}

std::uint32_t movedSelection(const TileLayout& layout, std::uint32_t index, TileMove move) {
  if (layout.count == 0) return 0;
  const std::uint32_t last = layout.count - 1;
  // A stale index past the end is taken as the last item.
  index = std::min(index, last);
  const std::uint32_t perRow = layout.perRow;
  const std::uint32_t page = layout.fullRows * perRow;
  switch (move) {
    case TileMove::left: return index == 0 ? 0 : index - 1;
    case TileMove::right: return index == last ? last : index + 1;
    case TileMove::up: return index >= perRow ? index - perRow : index;
    // With 3 per row and 10 items (last 9), Down from 7 stays at 7, since 9 - 7 < 3.
    case TileMove::down: return last - index >= perRow ? index + perRow : index;
    // With less than a page above, it goes to the top row's tile of the same column: with page 6,
    // from 4 it gives 1.
    case TileMove::pageUp: return index >= page ? index - page : index % perRow;
    case TileMove::pageDown: {
      if (last - index >= page) return index + page;
      // The last row's tile of the same column, or the last tile.
      const std::uint32_t lastRowStart = last - last % perRow;
      // With page 6 and last 9, from 5: the last row starts at 9, and 9 + 2 = 11 is past the end,
      // so it gives 9.
      return std::min(lastRowStart + index % perRow, last);
    }
    case TileMove::home: return 0;
    case TileMove::end: return last;
  }
  return index;
}

std::uint32_t topRowShowing(const TileLayout& layout, std::uint32_t topRow, std::uint32_t index) {
  const std::uint32_t row = index / layout.perRow;
  if (row < topRow) return clampedTopRow(layout, row);
  // A row below the full rows becomes the bottom full row: with 2 full rows, row 5 gives top row
  // 4.
  if (row >= topRow + layout.fullRows) return row - layout.fullRows + 1;
  return clampedTopRow(layout, topRow);
}

std::uint32_t clampedTopRow(const TileLayout& layout, std::uint32_t topRow) {
  return std::min(topRow, layout.lastTopRow());
}

}  // namespace orvicel
