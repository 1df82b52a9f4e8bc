/*
 * Gives the explorer's three context menus their texts from uiStrings, and sets the search combo's
 * cue banner. Each popup handle holds its menu as submenu 0. Command items are renamed by command
 * id from fixed tables, while the file popup's submenu item, which has no command, is renamed by
 * its position.
 */
#include "app/explorer/win32/explorer_popup_texts.h"

#include <commctrl.h>

#include <array>
#include <span>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/button_theme.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/control_helpers.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

using CommandText = std::pair<UINT, const char16_t*>;

// A null menu, such as a popup without a submenu 0, is skipped; otherwise each pair's item is
// renamed by its command id.
void applyCommandTexts(HMENU menu, std::span<const CommandText> texts) {
  if (menu == nullptr) return;
  for (const auto& [command, text] : texts) setMenuItemText(menu, command, text);
}

// The file popup's View item opens a submenu and has no command: it is
// found by that submenu.
void setSubmenuText(HMENU menu, const char16_t* text) {
  // Every item at this level that opens a submenu gets the text. If GetMenuItemCount fails it
  // returns -1, and the loop then does not run.
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    if (GetSubMenu(menu, position) == nullptr) continue;
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<LPWSTR>(asWide(text));
    // The mask holds only MIIM_STRING, so the item keeps its submenu, state and id; TRUE makes the
    // index count positions, not commands.
    SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
  }
}

}  // namespace

void applyPopupMenuTexts(HMENU filePopup, HMENU folderPopup, HMENU searchPopup) {
  // The count in the type must equal the pairs listed; fewer pairs would leave zero-id, null-text
  // entries that are still applied.
  const std::array<CommandText, 14> fileTexts{{
      {CMD_RECOVER, uiStrings.szPopupRecover.data()},
      {CMD_RECOVER_MINIATURE, uiStrings.szPopupRecoverMiniature.data()},
      {CMD_RECOVER_JOINED, uiStrings.szPopupRecoverJoin.data()},
      {CMD_RECOVER_DEFRAGMENTED, uiStrings.szPopupRecoverPlus.data()},
      {CMD_HEX_VIEW, uiStrings.szPopupHexView.data()},
      {CMD_EDIT_FILE_SIZE, uiStrings.szPopupEditFileSize.data()},
      {CMD_DETAILS, uiStrings.szPopupDetails.data()},
      {CMD_MINIATURES, uiStrings.szPopupMiniatures.data()},
      {CMD_REFRESH, uiStrings.szPopupRefresh.data()},
      {CMD_SELECT, uiStrings.szPopupSelect.data()},
      {CMD_SELECT_ALL, uiStrings.szPopupSelectAll.data()},
      {CMD_UNSELECT_ALL, uiStrings.szPopupUnselectAll.data()},
      {CMD_INVERT_SELECTION, uiStrings.szPopupInvertSelection.data()},
      {CMD_PROPERTIES, uiStrings.szPopupProperties.data()},
  }};
  // The folder's recover command has its own id but reuses the file popup's Recover text.
  const std::array<CommandText, 3> folderTexts{{
      {CMD_RECOVER_FOLDER, uiStrings.szPopupRecover.data()},
      {CMD_ADD_FAVORITE, uiStrings.szPopupAddToFavorites.data()},
      {CMD_PROPERTIES, uiStrings.szPopupProperties.data()},
  }};
  const std::array<CommandText, 2> searchTexts{{
      {CMD_BREAK, uiStrings.szPopupBreak.data()},
      {CMD_ADVANCED_SEARCH, uiStrings.szPopupAdvancedSearch.data()},
  }};
  // The menus are loaded with one popup each, whose items these are.
  HMENU file = filePopup != nullptr ? GetSubMenu(filePopup, 0) : nullptr;
  applyCommandTexts(file, fileTexts);
  if (file != nullptr) setSubmenuText(file, uiStrings.szPopupView.data());
  applyCommandTexts(folderPopup != nullptr ? GetSubMenu(folderPopup, 0) : nullptr, folderTexts);
  applyCommandTexts(searchPopup != nullptr ? GetSubMenu(searchPopup, 0) : nullptr, searchTexts);
}

void applySearchCueBanner(HWND searchCombo) {
  // The text is chosen anew on each call, from whether buttonTheme reports themed drawing.
  const char16_t* text = buttonTheme().themed() ? uiStrings.szSearchCueBanner.data() : uiStrings.szSearchCueBanner2.data();
  SendMessageW(searchCombo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(asWide(text)));
}

}  // namespace orvicel::win32
