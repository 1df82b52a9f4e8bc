// The display colours of entry states on the Win32 side: the current
// colours, one solid brush per colour, and the windows that show them (the
// swatches of the display-filter dialog, the views that colour entries).
// Main thread only.
#pragma once

#include <windows.h>

#include "app/colors/display_colors.h"

namespace orvicel::win32 {

const DisplayColors& displayColors();
HBRUSH displayColorBrush(DisplayColor color);

// Changes one colour; its brush follows at the next refresh.
void setDisplayColor(DisplayColor color, ColorRef value);

// The swatch that shows a colour gets the colour's brush at every refresh
// (null: no swatch any more).
void setDisplayColorSwatch(DisplayColor color, HWND swatch);

// Windows redrawn at every refresh besides the one given to it (the
// display-filter dialog, the explorer's tree and list).
void addDisplayColorView(HWND view);
void removeDisplayColorView(HWND view);

// Makes a new brush for every colour, hands it to its swatch, and redraws
// `window` (when not null) and the views.
void refreshDisplayColorBrushes(HWND window);

// The defaults for the system's window-text colour, then a refresh.
void resetDisplayColors();

// At shutdown: deletes the brushes.
void deleteDisplayColorBrushes();

}  // namespace orvicel::win32
