// Everything the windows draw that is not text, prepared once at start-up
// by loadUiResources and released at shutdown by freeUiResources: GDI+, the
// system image lists, the toolbar strips, the program's icons and image
// lists, the shared colours and brushes, the display colours' defaults and
// the file-type pictures of the thumbnail view.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "app/icons/win32/system_image_lists.h"
#include "app/icons/win32/toolbar_strips.h"
#include "app/icons/win32/ui_palette.h"

namespace orvicel::win32 {

using SetLayeredWindowAttributesRoutine = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

struct UiResources {
  SystemImageLists systemLists;
  ToolbarStrips strips;
  HIMAGELIST driveList = nullptr;  // 32 x 32, the start window's drive kinds
  HIMAGELIST logList = nullptr;    // 16 x 16, the imaging event kinds
  int fixedDriveIconIndex = -1;    // the system's fixed-drive icon, -1 when unknown
  HICON mainIcon = nullptr;
  HBITMAP logoBitmap = nullptr;
  UiPalette palette;
  // Resolved at run time (not on every system); null when missing.
  SetLayeredWindowAttributesRoutine setLayeredWindowAttributes = nullptr;
};

// Loads everything in order; the picture library, when wanted, is loaded
// before (loadQlxLibrary). Returns false when GDI+ could not be started
// (the built-in pictures are then missing, the rest is there).
bool loadUiResources();
void freeUiResources();

const UiResources& uiResources();

}  // namespace orvicel::win32
