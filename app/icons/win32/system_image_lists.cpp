/*
 * Gathers the shell's file-icon image lists from shell32 at start-up. Small and large come from
 * Shell_GetImageLists when shell32 exports it, else from SHGetFileInfoW. The extra-large and jumbo
 * lists come from the routine found by ordinal, and each holds a COM reference. The thumbnail list
 * and the tile size are then chosen from whichever lists exist. Release drops only the two
 * references taken.
 */
#include "app/icons/win32/system_image_lists.h"

// IID_IImageList is in no import library: define it here.
#include <initguid.h>
#include <commoncontrols.h>
#include <shellapi.h>

#include "app/controls/win32/system_routine.h"

namespace orvicel::win32 {

namespace {

using ShellGetImageLists = BOOL(WINAPI*)(HIMAGELIST*, HIMAGELIST*);
using FileIconInit = BOOL(WINAPI*)(BOOL);
using ShGetImageList = HRESULT(WINAPI*)(int, REFIID, void**);

// Both routines are looked up by ordinal through MAKEINTRESOURCEA, not by export name.
constexpr WORD fileIconInitOrdinal = 660;
constexpr WORD shGetImageListOrdinal = 727;
constexpr int jumboTileSize = 128;

// With SHGFI_SYSICONINDEX, SHGetFileInfoW returns the system image list itself, so the handle is
// the cast return value; info only receives the icon index of ".".
HIMAGELIST shellFileIconList(UINT sizeFlag) {
  SHFILEINFOW info{};
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L".", 0, &info, sizeof info, SHGFI_SYSICONINDEX | sizeFlag));
}

// The list of one SHIL_ size; it stays referenced until released.
HIMAGELIST shellImageList(ShGetImageList getImageList, int size) {
  if (getImageList == nullptr) return nullptr;
  IImageList* list = nullptr;
  if (FAILED(getImageList(size, IID_IImageList, reinterpret_cast<void**>(&list)))) return nullptr;
  return reinterpret_cast<HIMAGELIST>(list);
}

void release(HIMAGELIST& list) {
  if (list != nullptr) reinterpret_cast<IImageList*>(list)->Release();
  list = nullptr;
}

}  // namespace

SystemImageLists loadSystemImageLists() {
  HMODULE shell = GetModuleHandleW(L"shell32.dll");
  if (shell == nullptr) shell = LoadLibraryW(L"shell32.dll");
  SystemImageLists lists;
  // Runs with TRUE before any list is asked for, when the routine exists; its result is not
  // checked.
  if (auto initIconCache = systemRoutine<FileIconInit>(shell, MAKEINTRESOURCEA(fileIconInitOrdinal))) initIconCache(TRUE);
  const auto getImageLists = systemRoutine<ShellGetImageLists>(shell, "Shell_GetImageLists");
  // When the routine is missing or returns FALSE, both lists are fetched by size flag instead and
  // overwrite whatever the call left.
  if (getImageLists == nullptr || !getImageLists(&lists.large, &lists.small)) {
    lists.large = shellFileIconList(0);
    lists.small = shellFileIconList(SHGFI_SMALLICON);
  }
  int width = 0;
  // tileSize follows the large icon's height when it can be read; otherwise it stays at the
  // default 32.
  if (lists.large != nullptr && ImageList_GetIconSize(lists.large, &width, &lists.largeIconSize)) {
    lists.tileSize = lists.largeIconSize;
  }
  const auto getImageList = systemRoutine<ShGetImageList>(shell, MAKEINTRESOURCEA(shGetImageListOrdinal));
  lists.jumbo = shellImageList(getImageList, SHIL_JUMBO);
  lists.extraLarge = shellImageList(getImageList, SHIL_EXTRALARGE);
  // Example: with a jumbo list, thumbnails is jumbo and tileSize is 128 whatever the large size.
  // Without one, tileSize stays the large icon height.
  if (lists.jumbo != nullptr) {
    lists.thumbnails = lists.jumbo;
    lists.tileSize = jumboTileSize;
  } else {
    lists.thumbnails = lists.extraLarge != nullptr ? lists.extraLarge : lists.large;
  }
  return lists;
}

void releaseSystemImageLists(SystemImageLists& lists) {
  release(lists.jumbo);
  release(lists.extraLarge);
  // small, large and thumbnails are shell-owned handles with no reference taken, so resetting them
  // is all they need.
  lists = SystemImageLists{};
}

}  // namespace orvicel::win32
