/*
 * Places the display filter's colour squares beside their state-row check boxes and carries out
 * the colour commands those squares trigger. A fixed table pairs each swatch's command id with its
 * display colour and the check box of its row. createFilterSwatches walks that table to place each
 * square, shorten its row and register the square with the display-colour brushes, and
 * forgetFilterSwatches unregisters the squares again. chooseSwatchColor and restoreSwatchDefault
 * both set a colour and then call refreshDisplayColorBrushes, which is how the change reaches the
 * squares.
 */
#include "app/display_filter/win32/filter_swatches.h"

#include <commdlg.h>

#include "app/controls/win32/color_square.h"
#include "app/controls/win32/display_color_brushes.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

constexpr int swatchSize = 13;
constexpr int swatchInsetFromRight = 18;
constexpr int gapBeforeSwatch = 3;

// Each entry is {swatch command id, colour, check box of its row}. The not-detected colour ends
// the likely-overwritten row, and the special colour ends the metafiles row.
constexpr std::array<FilterSwatch, displayColorCount> swatches{{
    {IDC_FILTER_SWATCH_DELETED, DisplayColor::deleted, IDC_FILTER_DELETED},
    {IDC_FILTER_SWATCH_EXISTING, DisplayColor::existing, IDC_FILTER_EXISTING},
    {IDC_FILTER_SWATCH_OVERWRITTEN, DisplayColor::overwritten, IDC_FILTER_OVERWRITTEN},
    {IDC_FILTER_SWATCH_NOT_DETECTED, DisplayColor::notDetected, IDC_FILTER_LIKELY_OVERWRITTEN},
    {IDC_FILTER_SWATCH_ENCRYPTED, DisplayColor::encrypted, IDC_FILTER_ENCRYPTED},
    {IDC_FILTER_SWATCH_COMPRESSED, DisplayColor::compressed, IDC_FILTER_COMPRESSED},
    {IDC_FILTER_SWATCH_SPECIAL, DisplayColor::special, IDC_FILTER_METAFILES},
}};

// GetWindowRect gives screen coordinates. Mapping the rectangle's two corners, read as a POINT
// pair, from the screen (nullptr) into the dialog's client area makes them comparable with
// rightEdge.
RECT clientRectOf(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

std::span<const FilterSwatch> filterSwatches() { return swatches; }

const FilterSwatch* filterSwatchOf(int id) {
  for (const FilterSwatch& swatch : swatches) {
    if (swatch.id == id) return &swatch;
  }
  return nullptr;
}

void createFilterSwatches(HWND dialog, int rightEdge) {
  // With rightEdge 300, every square spans x 282 to 295.
  const int x = rightEdge - swatchInsetFromRight;
  bool brushesMissing = false;
  for (const FilterSwatch& swatch : swatches) {
    HWND row = GetDlgItem(dialog, swatch.rowId);
    // A row the dialog does not have gets no swatch and is left as it is.
    if (row == nullptr) continue;
    const RECT rowRect = clientRectOf(dialog, row);
    // Centres the square vertically on the row. For a row with top 40 and height 21, y = 40 + (21
    // - 13) / 2 = 44.
    const int y = rowRect.top + (rowRect.bottom - rowRect.top - swatchSize) / 2;
    const HBRUSH brush = displayColorBrush(swatch.color);
    // Records whether any colour had no brush yet, so that a single refresh after the loop serves
    // all of them.
    brushesMissing = brushesMissing || brush == nullptr;
    setDisplayColorSwatch(swatch.color, createColorSquare(dialog, x, y, swatchSize, swatchSize, swatch.id, brush));
    // Keeps the row's position and height and narrows it to end 3 pixels before the square. With
    // left 10 and x 282, the width is 269 and the row's right edge is 279.
    SetWindowPos(row, nullptr, 0, 0, x - gapBeforeSwatch - rowRect.left, rowRect.bottom - rowRect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Before the program has made its brushes (a dialog opened alone) the
  // swatches get them now.
  if (brushesMissing) refreshDisplayColorBrushes(nullptr);
}

void forgetFilterSwatches() {
  for (const FilterSwatch& swatch : swatches) setDisplayColorSwatch(swatch.color, nullptr);
}

void chooseSwatchColor(HWND dialog, const FilterSwatch& swatch, std::array<COLORREF, 16>& customColors) {
  CHOOSECOLORW chooser{};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = dialog;
  chooser.rgbResult = displayColors()[swatch.color];
  chooser.lpCustColors = customColors.data();
  chooser.Flags = CC_FULLOPEN | CC_RGBINIT;
  // On Cancel, or if the chooser fails, the colour stays as it was. customColors is passed both in
  // and out, so the user's custom colours carry over to the next opening.
  if (!ChooseColorW(&chooser)) return;
  setDisplayColor(swatch.color, chooser.rgbResult);
  refreshDisplayColorBrushes(nullptr);
}

void restoreSwatchDefault(const FilterSwatch& swatch) {
  // The default set is computed from the current window-text system colour, then indexed by this
  // swatch's colour.
  setDisplayColor(swatch.color, defaultDisplayColors(GetSysColor(COLOR_WINDOWTEXT))[swatch.color]);
  refreshDisplayColorBrushes(nullptr);
}

}  // namespace orvicel::win32
