/*
 * Maps a tile's selected, focused and checked flags to one frame state, then that state to a
 * colour. The normal frame is a shade of the window colour, a plain selection uses the highlight,
 * and the other states use fixed colours.
 */
#include "app/thumbnail_view/tile_colors.h"

namespace orvicel {

namespace {

constexpr TileColor checkedGreen = 0x00C000;
constexpr TileColor checkedSelectedRed = 0x0000FF;
constexpr TileColor unfocusedGrey = 0xB0B0B0;

}  // namespace

TileFrameState tileFrameState(bool selected, bool focused, bool checked) {
  // Focus matters only for a selected tile.
  if (!selected) return checked ? TileFrameState::checked : TileFrameState::normal;
  if (!focused) return TileFrameState::selectedUnfocused;
  return checked ? TileFrameState::selectedChecked : TileFrameState::selected;
}

TileColor tileFrameColor(TileFrameState state, TileColor window, TileColor highlight) {
  switch (state) {
    case TileFrameState::normal: return shadedTowardGrey(window, 0x0E);
    case TileFrameState::checked: return checkedGreen;
    case TileFrameState::selected: return highlight;
    case TileFrameState::selectedChecked: return checkedSelectedRed;
    case TileFrameState::selectedUnfocused: return unfocusedGrey;
  }
  return window;
}

}  // namespace orvicel
