#include "app/explorer/win32/explorer_menus.h"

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
    if (menu != nullptr) DestroyMenu(menu);
  }
}

void ExplorerMenus::applyTexts() const { applyPopupMenuTexts(filePopup_, folderPopup_, searchPopup_); }

void ExplorerMenus::greyUnoffered(HMENU menuBar, std::span<const int> commands,
                                  const std::function<bool(int)>& offered) const {
  for (HMENU menu : {menuBar, filePopup_, folderPopup_, searchPopup_}) {
    for (const int id : commands) {
      if (!offered(id)) EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_GRAYED);
    }
  }
}

}  // namespace orvicel::win32
