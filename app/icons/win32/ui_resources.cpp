/*
 * Fills one module-level UiResources record at start-up and empties it at shutdown. Loading starts
 * GDI+ and looks up SetLayeredWindowAttributes. It gathers the system lists, hands them to the
 * thumbnail code and builds the toolbar strips through whatever picture library is loaded. It then
 * loads the icons, image lists and palette. Only GDI+ start-up decides the result; other parts
 * that fail stay null.
 */
#include "app/icons/win32/ui_resources.h"

#include <shellapi.h>

#include "app/controls/win32/display_color_brushes.h"
#include "app/controls/win32/system_routine.h"
#include "app/icons/win32/gdiplus_pictures.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/qlx_library.h"
#include "app/icons/win32/type_thumbnails.h"

namespace orvicel::win32 {

namespace {

UiResources loadedResources;

constexpr int mainIconSize = 32;

int fixedDriveIconIndex() {
  SHSTOCKICONINFO info{};
  info.cbSize = sizeof info;
  // A failed call and an index of 0 or below both give -1, the record's unknown value.
  if (FAILED(SHGetStockIconInfo(SIID_DRIVEFIXED, SHGSI_SYSICONINDEX, &info)) || info.iSysImageIndex <= 0) return -1;
  return info.iSysImageIndex;
}

}  // namespace

bool loadUiResources() {
  const bool gdiplus = startGdiplus();
  loadedResources.setLayeredWindowAttributes =
      systemRoutine<SetLayeredWindowAttributesRoutine>(GetModuleHandleW(L"user32.dll"), "SetLayeredWindowAttributes");
  loadedResources.systemLists = loadSystemImageLists();
  // Must follow loadSystemImageLists, as the thumbnail code keeps the handles it is given until
  // freeTypeThumbnails.
  prepareTypeThumbnails(loadedResources.systemLists.thumbnails, loadedResources.systemLists.jumbo,
                        loadedResources.systemLists.extraLarge);
  // qlxLibrary() is empty unless loadQlxLibrary ran earlier; with it empty, the strips are decoded
  // by the program.
  loadedResources.strips = loadToolbarStrips(qlxLibrary());

  HINSTANCE program = GetModuleHandleW(nullptr);
  loadedResources.mainIcon =
      static_cast<HICON>(LoadImageW(program, L"AAA", IMAGE_ICON, mainIconSize, mainIconSize, 0));
  loadedResources.logoBitmap = static_cast<HBITMAP>(LoadImageW(program, L"ICON_LOGO", IMAGE_BITMAP, 0, 0, 0));
  loadNamedIcons();
  loadedResources.driveList = makeIconList(driveIconNames(), 32);
  loadedResources.logList = makeIconList(logIconNames(), 16);
  loadedResources.fixedDriveIconIndex = fixedDriveIconIndex();

  loadedResources.palette = makeUiPalette();
  resetDisplayColors();
  return gdiplus;
}

void freeUiResources() {
  stopGdiplus();
  freeTypeThumbnails();
  destroyToolbarStrips(loadedResources.strips);
  for (HIMAGELIST list : {loadedResources.driveList, loadedResources.logList}) {
    if (list != nullptr) ImageList_Destroy(list);
  }
  destroyNamedIcons();
  if (loadedResources.mainIcon != nullptr) DestroyIcon(loadedResources.mainIcon);
  if (loadedResources.logoBitmap != nullptr) DeleteObject(loadedResources.logoBitmap);
  deleteUiPalette(loadedResources.palette);
  deleteDisplayColorBrushes();
  // System lists are released last, after freeTypeThumbnails has dropped its copies of their
  // handles.
  releaseSystemImageLists(loadedResources.systemLists);
  loadedResources = UiResources{};
}

const UiResources& uiResources() { return loadedResources; }

}  // namespace orvicel::win32
