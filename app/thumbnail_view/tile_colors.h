// The colours a tile's frame is drawn in, from the system's window and
// highlight colours. A shade moves each channel on its own toward the
// middle grey, so that no channel wraps into its neighbour.
#pragma once

#include <cstdint>

namespace orvicel {

using TileColor = std::uint32_t;  // 0x00BBGGRR

TileColor shadedTowardGrey(TileColor color, std::uint8_t step);

enum class TileFrameState : std::uint8_t { normal, checked, selected, selectedChecked, selectedUnfocused };

TileFrameState tileFrameState(bool selected, bool focused, bool checked);
TileColor tileFrameColor(TileFrameState state, TileColor window, TileColor highlight);

}  // namespace orvicel
