// The colours and solid brushes the windows share, taken from the system
// colours at start-up.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

struct UiPalette {
  COLORREF windowText = 0;
  COLORREF deletedDefault = 0;  // the DELETED display colour's default
  COLORREF highlight = 0;
  COLORREF window = 0;
  COLORREF windowStripe = 0;  // list stripes
  COLORREF windowLight = 0;
  COLORREF windowMedium = 0;
  COLORREF windowAdjusted = 0;  // frames of hot tiles

  HBRUSH buttonFace = nullptr;
  HBRUSH windowLightBrush = nullptr;
  HBRUSH windowMediumBrush = nullptr;
  HBRUSH windowAdjustedBrush = nullptr;
  HBRUSH windowBrush = nullptr;  // the system's COLOR_WINDOW brush, not owned
  HBRUSH white = nullptr;
  HBRUSH black = nullptr;
  HBRUSH highlightBrush = nullptr;
  HBRUSH green = nullptr;        // checked entries
  HBRUSH red = nullptr;
  HBRUSH magenta = nullptr;
  HBRUSH existingDefault = nullptr;
  HBRUSH deletedDefaultBrush = nullptr;
  HBRUSH encryptedGreen = nullptr;
  HBRUSH blue = nullptr;
  HBRUSH purple = nullptr;
};

UiPalette makeUiPalette();
void deleteUiPalette(UiPalette& palette);

}  // namespace orvicel::win32
