/*
 * Loads the three popup menus and the accelerator table from the module's resources, applies the
 * popups' texts at once, and destroys the popups with the object.
 */
#include "app/explorer/win32/explorer_menus.h"

#include <initializer_list>

#include "app/explorer/win32/explorer_popup_texts.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {

ExplorerMenus::ExplorerMenus(HINSTANCE instance)
    : filePopup_(LoadMenuW(instance, MAKEINTRESOURCEW(IDM_EXPLORER_FILE_POPUP))),
      folderPopup_(LoadMenuW(instance, MAKEINTRESOURCEW(IDM_EXPLORER_FOLDER_POPUP))),
      searchPopup_(LoadMenuW(instance, MAKEINTRESOURCEW(IDM_EXPLORER_SEARCH_POPUP))),
      accelerators_(LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_EXPLORER))) {
  applyTexts();
}

ExplorerMenus::~ExplorerMenus() {
  for (HMENU menu : {filePopup_, folderPopup_, searchPopup_}) {
    // A popup whose load failed is null and skipped. The accelerator table is not destroyed here.
    if (menu != nullptr) DestroyMenu(menu);
  }
}

void ExplorerMenus::applyTexts() const { applyPopupMenuTexts(filePopup_, folderPopup_, searchPopup_); }

}  // namespace orvicel::win32
