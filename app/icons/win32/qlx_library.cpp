#include "app/icons/win32/qlx_library.h"

#include "app/controls/win32/system_routine.h"

namespace orvicel::win32 {

namespace {

QlxLibrary library;

}  // namespace

HMODULE loadQlxLibrary(const wchar_t* path) {
  unloadQlxLibrary();
  library.module = LoadLibraryW(path);
  if (library.module == nullptr) return nullptr;
  library.memDrawImage = systemRoutine<QlxMemDrawImage>(library.module, "MemDrawImage");
  library.loadBitmapAsResource = systemRoutine<QlxLoadBitmapAsResourceW>(library.module, "qlxLoadBitmapAsResourceW");
  library.freeBitmap = systemRoutine<QlxFreeBitmap>(library.module, "qlxFreeBitmap");
  library.freeMemoryStream = systemRoutine<QlxFreeMemoryStream>(library.module, "qlxFreeMemoryStream");
  return library.module;
}

void unloadQlxLibrary() {
  if (library.module != nullptr) FreeLibrary(library.module);
  library = QlxLibrary{};
}

const QlxLibrary& qlxLibrary() { return library; }

}  // namespace orvicel::win32
