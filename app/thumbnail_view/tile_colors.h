// The colours a tile's frame is drawn in, from the system's window and
// highlight colours. A shade moves each channel on its own toward the
// middle grey, so that no channel wraps into its neighbour.
#pragma once

#include <cstdint>

#include "app/colors/color_shades.h"

namespace orvicel {

using TileColor = ColorRef;

enum class TileFrameState : std::uint8_t { normal, checked, selected, selectedChecked, selectedUnfocused };

TileFrameState tileFrameState(bool selected, bool focused, bool checked);
TileColor tileFrameColor(TileFrameState state, TileColor window, TileColor highlight);

}  // namespace orvicel
