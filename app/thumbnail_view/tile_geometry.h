// Where the tiles of the Miniatures view lie: how many fit in a row, which
// are on screen, which tile a point hits and where the selection goes on
// an arrow key. Pure arithmetic over the client size and the item count;
// the view scrolls by whole rows.
#pragma once

#include <cstdint>
#include <optional>

namespace orvicel {

// The size a tile is made with; the width grows to share out the row.
struct TileSize {
  int width = 214;
  int height = 176;
};

// The picture a tile holds is made to fit this box.
inline constexpr int tilePictureWidth = 192;
inline constexpr int tilePictureHeight = 144;

struct TileLayout {
  std::uint32_t perRow = 1;
  std::uint32_t rows = 0;         // rows of tiles, the last one possibly short
  std::uint32_t fullRows = 1;     // rows wholly visible (at least 1)
  std::uint32_t visibleRows = 1;  // rows at least partly visible
  int tileWidth = 214;            // the client width shared out among the row's tiles
  int tileHeight = 176;
  std::uint32_t count = 0;

  // The top row the view may scroll to at most.
  std::uint32_t lastTopRow() const { return rows > fullRows ? rows - fullRows : 0; }
};

// `previousPerRow` is kept when the client is narrower than one tile.
TileLayout layoutTiles(TileSize size, int clientWidth, int clientHeight, std::uint32_t count,
                       std::uint32_t previousPerRow);

// The items of the rows on screen from `topRow`; empty when there are none.
struct TileRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;  // one past the last
  bool empty() const { return first >= end; }
  bool holds(std::uint32_t index) const { return index >= first && index < end; }
};
TileRange visibleTiles(const TileLayout& layout, std::uint32_t topRow);

struct TileBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// The tile of `index` in client coordinates while `topRow` is at the top.
TileBox tileBox(const TileLayout& layout, std::uint32_t topRow, std::uint32_t index);
// Inside a tile: the picture's box and the name's line below it.
TileBox tilePictureBox(const TileBox& tile);
TileBox tileNameBox(const TileBox& tile);

// The item under a client point; none beside the tiles or past the last.
std::optional<std::uint32_t> tileAt(const TileLayout& layout, std::uint32_t topRow, int x, int y);

enum class TileMove : std::uint8_t { left, right, up, down, pageUp, pageDown, home, end };

// Where the selection goes from `index`. Left on a row's first tile goes to
// the last tile of the row above, Right on a row's last tile to the first
// of the next; Down stays where the row below has no tile under it.
std::uint32_t movedSelection(const TileLayout& layout, std::uint32_t index, TileMove move);

// The top row that shows `index` whole, moving as little as possible.
std::uint32_t topRowShowing(const TileLayout& layout, std::uint32_t topRow, std::uint32_t index);

// Clamps a top row to the rows there are (after a resize or a new count).
std::uint32_t clampedTopRow(const TileLayout& layout, std::uint32_t topRow);

}  // namespace orvicel
