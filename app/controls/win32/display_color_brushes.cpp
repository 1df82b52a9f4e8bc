/*
 * Holds the entry-state display colours, one solid brush per colour, the swatch that shows each
 * colour and a list of views, all in file-scope state. setDisplayColor changes only the colour.
 * refreshDisplayColorBrushes rebuilds every brush from the current colours, hands each one to its
 * swatch before deleting the old brush, and then redraws the given window and each registered
 * view. resetDisplayColors loads the defaults and refreshes, and deleteDisplayColorBrushes
 * releases the brushes at shutdown.
 */
#include "app/controls/win32/display_color_brushes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/controls/win32/color_square.h"

namespace orvicel::win32 {

namespace {

// These start as the defaults for a window-text colour of 0; resetDisplayColors replaces them with
// the defaults for the system's colour.
DisplayColors colors = defaultDisplayColors(0);
std::array<HBRUSH, displayColorCount> brushes{};
std::array<HWND, displayColorCount> swatches{};
std::vector<HWND> views;

std::size_t slot(DisplayColor color) { return static_cast<std::size_t>(color); }

void redrawWithChildren(HWND window) {
  // IsWindow skips a view that has been destroyed but was never removed from the list.
  if (window != nullptr && IsWindow(window)) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

const DisplayColors& displayColors() { return colors; }

HBRUSH displayColorBrush(DisplayColor color) { return brushes[slot(color)]; }

void setDisplayColor(DisplayColor color, ColorRef value) { colors[color] = value; }

void setDisplayColorSwatch(DisplayColor color, HWND swatch) { swatches[slot(color)] = swatch; }

void addDisplayColorView(HWND view) {
  // Adding a view twice keeps a single entry, so one removal takes it out.
  if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void removeDisplayColorView(HWND view) { std::erase(views, view); }

void refreshDisplayColorBrushes(HWND window) {
  for (std::size_t i = 0; i < displayColorCount; ++i) {
    HBRUSH old = brushes[i];
    brushes[i] = CreateSolidBrush(colors.values[i]);
    // The swatch changes brush before the old one goes.
    if (swatches[i] != nullptr) setColorSquareBrush(swatches[i], brushes[i]);
    if (old != nullptr) DeleteObject(old);
  }
  redrawWithChildren(window);
  for (HWND view : views) redrawWithChildren(view);
}

void resetDisplayColors() {
  colors = defaultDisplayColors(GetSysColor(COLOR_WINDOWTEXT));
  refreshDisplayColorBrushes(nullptr);
}

void deleteDisplayColorBrushes() {
  for (HBRUSH& brush : brushes) {
    if (brush != nullptr) DeleteObject(brush);
    brush = nullptr;
  }
}

}  // namespace orvicel::win32
