/*
 * Picks a control's font by falling back from the preferred font, to the one the control reports
 * for WM_GETFONT, to the stock GUI font.
 */
#include "app/controls/win32/control_font.h"

namespace orvicel::win32 {

HFONT fontForControl(HWND control, HFONT preferred) {
  if (preferred != nullptr) return preferred;
  // WM_GETFONT gives null when the control draws with the system font, which moves on to the stock
  // font.
  if (auto given = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))) return given;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace orvicel::win32
