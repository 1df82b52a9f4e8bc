/*
 * Keeps the one loaded copy of the picture library in a file-local record. Loading first unloads
 * any earlier copy. It then resolves each routine by its export name. A failed load leaves every
 * field null. Unloading frees the module and resets the record to its empty defaults.
 */
#include "app/icons/win32/qlx_library.h"

#include "app/controls/win32/system_routine.h"

namespace orvicel::win32 {

namespace {

QlxLibrary loadedQlx;

}  // namespace

HMODULE loadQlxLibrary(const wchar_t* path) {
  unloadQlxLibrary();
  loadedQlx.module = LoadLibraryW(path);
  if (loadedQlx.module == nullptr) return nullptr;
  loadedQlx.memDrawImage = systemRoutine<QlxMemDrawImage>(loadedQlx.module, "MemDrawImage");
  loadedQlx.loadBitmapAsResource = systemRoutine<QlxLoadBitmapAsResourceW>(loadedQlx.module, "qlxLoadBitmapAsResourceW");
  loadedQlx.freeBitmap = systemRoutine<QlxFreeBitmap>(loadedQlx.module, "qlxFreeBitmap");
  loadedQlx.freeMemoryStream = systemRoutine<QlxFreeMemoryStream>(loadedQlx.module, "qlxFreeMemoryStream");
  return loadedQlx.module;
}

void unloadQlxLibrary() {
  if (loadedQlx.module != nullptr) FreeLibrary(loadedQlx.module);
  loadedQlx = QlxLibrary{};
}

const QlxLibrary& qlxLibrary() { return loadedQlx; }

}  // namespace orvicel::win32
