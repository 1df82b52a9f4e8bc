/*
 * Builds the shared palette from system colours: the plain colours first, then one solid brush per
 * entry. The window shades come from windowShades, and the display-colour defaults derive from the
 * window text colour. deleteUiPalette deletes every brush it created and resets the struct. The
 * COLOR_WINDOW brush belongs to the system and is left alone.
 */
#include "app/icons/win32/ui_palette.h"

#include "app/colors/display_colors.h"
#include "app/icons/window_shades.h"
#include "app/layout/progress_and_shades.h"

namespace orvicel::win32 {

UiPalette makeUiPalette() {
  UiPalette palette;
  palette.windowText = GetSysColor(COLOR_WINDOWTEXT);
  // The display-colour defaults are derived from the window text colour, so they follow the
  // current theme.
  const DisplayColors defaults = defaultDisplayColors(palette.windowText);
  palette.deletedDefault = defaults[DisplayColor::deleted];
  palette.highlight = GetSysColor(COLOR_HIGHLIGHT);
  palette.window = GetSysColor(COLOR_WINDOW);
  const WindowShades shades = windowShades(palette.window);
  palette.windowStripe = shades.stripe;
  palette.windowLight = shades.light;
  palette.windowMedium = shades.medium;
  // The window colour moved by adjustColor's step of 5, used for the frames of hot tiles.
  palette.windowAdjusted = adjustColor(palette.window, 5);

  palette.buttonFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  palette.windowLightBrush = CreateSolidBrush(shades.light);
  palette.windowMediumBrush = CreateSolidBrush(shades.medium);
  palette.windowAdjustedBrush = CreateSolidBrush(palette.windowAdjusted);
  // Borrowed rather than created, so it is absent from deleteUiPalette's list.
  palette.windowBrush = GetSysColorBrush(COLOR_WINDOW);
  palette.white = CreateSolidBrush(0xFFFFFF);
  palette.black = CreateSolidBrush(0x000000);
  palette.highlightBrush = CreateSolidBrush(palette.highlight);
  // COLORREF literals are 0x00BBGGRR, so 0x0000FF is red and 0xFF00FF is magenta.
  palette.green = CreateSolidBrush(0x00C000);
  palette.red = CreateSolidBrush(0x0000FF);
  palette.magenta = CreateSolidBrush(0xFF00FF);
  palette.existingDefault = CreateSolidBrush(defaults[DisplayColor::existing]);
  palette.deletedDefaultBrush = CreateSolidBrush(palette.deletedDefault);
  palette.encryptedGreen = CreateSolidBrush(defaults[DisplayColor::encrypted]);
  palette.blue = CreateSolidBrush(defaults[DisplayColor::compressed]);
  palette.purple = CreateSolidBrush(defaults[DisplayColor::special]);
  return palette;
}

void deleteUiPalette(UiPalette& palette) {
  for (HBRUSH brush : {palette.buttonFace, palette.windowLightBrush, palette.windowMediumBrush, palette.windowAdjustedBrush, palette.white,
                       palette.black, palette.highlightBrush, palette.green, palette.red, palette.magenta,
                       palette.existingDefault, palette.deletedDefaultBrush, palette.encryptedGreen, palette.blue,
                       palette.purple}) {
    if (brush != nullptr) DeleteObject(brush);
  }
  // Resetting leaves every handle null, so a second call deletes nothing.
  palette = UiPalette{};
}

}  // namespace orvicel::win32
