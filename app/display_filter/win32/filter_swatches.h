// The seven colour swatches of the display filter, one at the right-hand
// end of each state row, and what their commands do to the display colours.
#pragma once

#include <windows.h>

#include <array>
#include <span>

#include "app/colors/display_colors.h"

namespace orvicel::win32 {

struct FilterSwatch {
  int id;  // the swatch's command id
  DisplayColor color;
  int rowId;  // the check box of the row it ends
};

std::span<const FilterSwatch> filterSwatches();
// Null when `id` is no swatch's.
const FilterSwatch* filterSwatchOf(int id);

// Makes the swatches 18 pixels left of `rightEdge` (client coordinates),
// each centred on its row, and ends every row's check box 3 pixels before
// its swatch. The swatches take the colours' brushes from now on.
void createFilterSwatches(HWND dialog, int rightEdge);
// The swatches are going: the brushes are no longer handed to them.
void forgetFilterSwatches();

// The colour chooser over the dialog, opened on the swatch's colour; on OK
// the colour changes and every view that shows it is redrawn.
void chooseSwatchColor(HWND dialog, const FilterSwatch& swatch, std::array<COLORREF, 16>& customColors);

// The swatch's colour back to its default, the views redrawn.
void restoreSwatchDefault(const FilterSwatch& swatch);

}  // namespace orvicel::win32
