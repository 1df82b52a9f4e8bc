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

UiResources resources;

constexpr int mainIconSize = 32;

int fixedDriveIconIndex() {
  SHSTOCKICONINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(SHGetStockIconInfo(SIID_DRIVEFIXED, SHGSI_SYSICONINDEX, &info)) || info.iSysImageIndex <= 0) return -1;
  return info.iSysImageIndex;
}

}  // namespace

bool loadUiResources() {
  const bool gdiplus = startGdiplus();
  resources.setLayeredWindowAttributes =
      systemRoutine<SetLayeredWindowAttributesRoutine>(GetModuleHandleW(L"user32.dll"), "SetLayeredWindowAttributes");
  resources.systemLists = loadSystemImageLists();
  prepareTypeThumbnails(resources.systemLists.thumbnails, resources.systemLists.jumbo,
                        resources.systemLists.extraLarge);
  resources.strips = loadToolbarStrips(qlxLibrary());

  HINSTANCE program = GetModuleHandleW(nullptr);
  resources.mainIcon =
      static_cast<HICON>(LoadImageW(program, L"AAA", IMAGE_ICON, mainIconSize, mainIconSize, 0));
  resources.logoBitmap = static_cast<HBITMAP>(LoadImageW(program, L"ICON_LOGO", IMAGE_BITMAP, 0, 0, 0));
  loadNamedIcons();
  resources.driveList = makeIconList(driveIconNames(), 32);
  resources.logList = makeIconList(logIconNames(), 16);
  resources.fixedDriveIconIndex = fixedDriveIconIndex();

  resources.palette = makeUiPalette();
  resetDisplayColors();
  return gdiplus;
}

void freeUiResources() {
  stopGdiplus();
  freeTypeThumbnails();
  destroyToolbarStrips(resources.strips);
  for (HIMAGELIST list : {resources.driveList, resources.logList}) {
    if (list != nullptr) ImageList_Destroy(list);
  }
  destroyNamedIcons();
  if (resources.mainIcon != nullptr) DestroyIcon(resources.mainIcon);
  if (resources.logoBitmap != nullptr) DeleteObject(resources.logoBitmap);
  deleteUiPalette(resources.palette);
  deleteDisplayColorBrushes();
  releaseSystemImageLists(resources.systemLists);
  resources = UiResources{};
}

const UiResources& uiResources() { return resources; }

}  // namespace orvicel::win32
