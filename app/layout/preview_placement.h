// Where the hover preview goes: beside the mouse pointer, above or below
// the row it previews, so that it covers neither that row (its size and
// date stay readable) nor the search box, and inside the screen's work
// area.
#pragma once

#include "app/layout/geometry.h"

namespace orvicel {

// Between the preview and what it must not cover, and the pointer.
inline constexpr int previewGap = 12;

struct PreviewPlaceInput {
  PixelRect workArea;
  PixelSize preview;
  PixelPoint pointer;
  PixelRect row;        // the previewed row, across the whole list
  PixelRect searchBox;  // empty when there is none
};

// The preview's top left corner. Right of the pointer when it fits, else
// left of it; below the row when that fits the work area and stays off the
// search box, else above it, else as near below as the work area allows.
PixelPoint previewPlace(const PreviewPlaceInput& input);

}  // namespace orvicel
