// The toolbar pictures: strips of equal pictures side by side, each laid on
// the colour of the bar that shows it, as image lists. Served by the
// picture library when it has the routines, else decoded by the program
// from the same resources.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "app/icons/win32/qlx_library.h"

namespace orvicel::win32 {

struct ToolbarStrips {
  HIMAGELIST fix = nullptr;       // 16 x 16 on the window colour (partition fix details)
  HIMAGELIST normal = nullptr;    // 24 x 24 on the button face (explorer)
  HIMAGELIST disabled = nullptr;
  HIMAGELIST hot = nullptr;
  HIMAGELIST stars = nullptr;     // 80 x 16 ratings on the window colour
};

// One strip as an image list of pictures of the given size; null when the
// resource is missing or cannot be decoded.
HIMAGELIST loadToolbarStrip(const QlxLibrary& library, const wchar_t* name, int width, int height,
                            COLORREF background);

ToolbarStrips loadToolbarStrips(const QlxLibrary& library);
void destroyToolbarStrips(ToolbarStrips& strips);

}  // namespace orvicel::win32
