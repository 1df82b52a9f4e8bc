#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/explorer/session_folder_bounds.h"
#include "app/explorer/session_navigation.h"
#include "app/explorer/win32/explorer_session.h"
#include "app/language/ui_string_table.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

constexpr int favoritesMenuPosition = 5;

}  // namespace

void ExplorerSession::restoreSessionNavigation() {
  if (!setup.resume || !setup.resume->trailer) return;
  const SessionTrailer& trailer = *setup.resume->trailer;
  const SessionFolderBounds bounds = sessionFolderBounds(explored);
  RestoredNavigationState restored = restoreNavigationState(
      trailer, [&bounds](std::uint32_t reference) { return folderWithinBounds(bounds, reference); });

  history = std::move(restored.history);
  SendMessageW(pathCombo, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < history.size(); ++i) {
    const std::u16string text(history.entry(i).path.text());
    SendMessageW(pathCombo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  favorites = std::move(restored.favorites);
  rebuildFavoritesMenu();

  // The folder the session was saved in: the history entry of the stored
  // current chain (the user may have gone Back from the newest), or the
  // newest entry when that chain was deeper than the file keeps. The root
  // is listed instead when the entry was dropped as naming no folder here.
  for (std::size_t i = 0; i < history.size() && restored.current; ++i) {
    if (history.entry(i).chain == *restored.current) {
      savedFolder = history.entry(i);
      return;
    }
  }
  if (!restored.current && history.size() != 0 && history.entry(0).reference == trailer.historyFolders[0].get()) {
    savedFolder = history.entry(0);
  }
}

bool ExplorerSession::openSavedFolder() {
  const std::optional<HistoryEntry> saved = std::exchange(savedFolder, std::nullopt);
  if (!saved) return false;
  // The root's selection at the start lists nothing over it.
  KillTimer(window, treeSelectTimer);
  path = saved->path;
  chain = saved->chain;
  keepHistory = true;
  fromTree = false;
  startListing(folderOf(saved->reference));
  return true;
}

void ExplorerSession::rebuildFavoritesMenu() {
  HMENU favoritesMenu = GetSubMenu(GetMenu(window), favoritesMenuPosition);
  DeleteMenu(favoritesMenu, CMD_NO_FAVORITES, MF_BYCOMMAND);
  DeleteMenu(favoritesMenu, CMD_FAVORITES_SEPARATOR, MF_BYCOMMAND);
  DeleteMenu(favoritesMenu, CMD_CLEAR_FAVORITES, MF_BYCOMMAND);
  for (std::size_t i = 0; i < favoriteSlots; ++i) DeleteMenu(favoritesMenu, firstFavoriteCommand + i, MF_BYCOMMAND);
  if (favorites.empty()) {
    AppendMenuW(favoritesMenu, MF_STRING | MF_GRAYED, CMD_NO_FAVORITES,
                asWide(uiStrings.szCurrentlyThereIsNoFavorites.data()));
    return;
  }
  for (std::size_t i = 0; i < favorites.count(); ++i) {
    const std::u16string text = favoriteMenuText(i, favorites.slot(i).path.text());
    AppendMenuW(favoritesMenu, MF_STRING, firstFavoriteCommand + i, asWide(text.c_str()));
  }
  AppendMenuW(favoritesMenu, MF_SEPARATOR, CMD_FAVORITES_SEPARATOR, nullptr);
  AppendMenuW(favoritesMenu, MF_STRING, CMD_CLEAR_FAVORITES, asWide(uiStrings.szClearList.data()));
}

}  // namespace orvicel::win32
