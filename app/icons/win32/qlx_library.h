// The optional picture library qlx.dll: loaded by name at start-up when it
// is there. Each of its routines is looked up on its own and may be missing;
// callers check the routine they need and fall back to the program's own
// pictures without it.
#pragma once

#include <windows.h>

#include "qlx/qlx.h"

namespace orvicel::win32 {

struct QlxLibrary {
  HMODULE module = nullptr;
  QlxMemDrawImage memDrawImage = nullptr;
  QlxLoadBitmapAsResourceW loadBitmapAsResource = nullptr;
  QlxFreeBitmap freeBitmap = nullptr;
  QlxFreeMemoryStream freeMemoryStream = nullptr;

  // Toolbar strips need both of their routines.
  bool servesStrips() const { return loadBitmapAsResource != nullptr && freeBitmap != nullptr; }
  // Thumbnails need the drawing routine and the one that frees its stream.
  bool decodesPictures() const { return memDrawImage != nullptr && freeMemoryStream != nullptr; }
};

// Loads the library (by name, from the program's folder or the search path)
// and resolves its routines; returns the module, null when there is none.
HMODULE loadQlxLibrary(const wchar_t* path = L"qlx.dll");
void unloadQlxLibrary();

const QlxLibrary& qlxLibrary();

}  // namespace orvicel::win32
