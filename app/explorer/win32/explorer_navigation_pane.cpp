/*
 * Keeps the explorer's place and history in step with its window. moveTo sets the path and chain.
 * listingStarts records the folder and returns the request the list pane works from. listingShown,
 * once the listing returns, adds the place to the history and the path box and sets the Back, Next
 * and Up buttons. Favourites are kept together with the Favorites menu, which is rebuilt whole on
 * each change, and restore fills the history, favourites and saved folder from a loaded session.
 */
#include "app/explorer/win32/explorer_navigation_pane.h"

#include <commctrl.h>

#include <array>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// The index of the Favorites submenu in the window's menu bar.
constexpr int favoritesMenuPosition = 5;

}  // namespace

VirtualFolderTexts virtualFolderTexts() {
  return {uiStrings.szLostFiles.data(), uiStrings.szRebuild.data(), uiStrings.szRAWFiles.data()};
}

void ExplorerNavigationPane::attach(HWND window, HWND pathCombo) {
  window_ = window;
  pathCombo_ = pathCombo;
}

void ExplorerNavigationPane::setRoot(char16_t driveLetter, std::u16string_view imageName, std::uint32_t rootReference) {
  // A drive letter wins over an image name.
  if (driveLetter != 0) {
    rootPath_ = ExplorerPath::root(driveLetter);
  } else if (!imageName.empty()) {
    rootPath_ = ExplorerPath::imageRoot(imageName);
  }
  // A volume without a letter (or an image name too long for a path) is
  // named "X:\" as before.
  if (rootPath_.empty()) rootPath_ = ExplorerPath::root(u'X');
  // The virtual folders' paths are built once here from the texts of the language chosen at this
  // moment.
  lostFilesPath_ = rootPath_;
  lostFilesPath_.appendFolder(uiStrings.szLostFiles.data());
  rebuildPath_ = rootPath_;
  rebuildPath_.appendFolder(uiStrings.szRebuild.data());
  path_ = rootPath_;
  // The place starts at the root with a chain holding only the root's reference. currentFolder_
  // stays default until the first listing starts.
  chain_ = FolderChain::rootOnly(rootReference);
}

FolderToList ExplorerNavigationPane::folderOf(std::uint32_t reference) const {
  return {.reference = reference, .record = recordOf(reference)};
}

// A folder never found or made a favourite gives no record.
std::optional<ScanEntry> ExplorerNavigationPane::recordOf(std::uint32_t reference) const {
  const auto known = folderRecords_.find(reference);
  if (known == folderRecords_.end()) return std::nullopt;
  return known->second;
}

void ExplorerNavigationPane::moveTo(const ExplorerPath& path, const FolderChain& chain, NavigationMove move) {
  path_ = path;
  chain_ = chain;
  purpose_.moveTo(move);
}

ListingRequest ExplorerNavigationPane::listingStarts(const FolderToList& folder, bool refresh,
                                                     std::u16string_view rawExtension) {
  currentFolder_ = folder;
  // A refresh lists the same folder, the RAW folder of one extension too.
  if (!refresh) listedRawExtension_ = rawExtension;
  // purpose_ remembers whether this listing is a refresh, so listingShown can tell whether the
  // history grows.
  purpose_.started(refresh);
  // filter is left empty here; Explorer::startListing fills it from the display filter.
  return {.folder = folder,
          .chain = chain_,
          .filter = {},
          .path = path_,
          .lostFilesPath = lostFilesPath_,
          .rebuildPath = rebuildPath_,
          .texts = virtualFolderTexts()};
}

void ExplorerNavigationPane::disableUp() const { SendMessageW(buttons_, TB_ENABLEBUTTON, CMD_UP, FALSE); }

ListingPurpose::Shown ExplorerNavigationPane::listingShown(const ListingOutcome& outcome) {
  // A cancelled listing still goes through purpose_, which decides whether the place joins the
  // history.
  const ListingPurpose::Shown shown = purpose_.shown(outcome.cancelled);
  if (shown.joinsHistory) {
    // The place goes to the top of the path box, and strings past navigationHistoryCapacity are
    // deleted from the end one at a time.
    history_.push({path_, outcome.historyReference, chain_});
    SendMessageW(pathCombo_, CB_INSERTSTRING, 0,
                 reinterpret_cast<LPARAM>(asWide(std::u16string(path_.text()).c_str())));
    while (SendMessageW(pathCombo_, CB_GETCOUNT, 0, 0) > static_cast<LRESULT>(navigationHistoryCapacity)) {
      SendMessageW(pathCombo_, CB_DELETESTRING, navigationHistoryCapacity, 0);
    }
  }
  // pickedInPathBox relies on the box's index i being the history's entry i.
  SendMessageW(pathCombo_, CB_SETCURSEL, history_.position(), 0);
  // The edit text is set after CB_SETCURSEL, so it always shows the current path.
  SetWindowTextW(pathCombo_, asWide(std::u16string(path_.text()).c_str()));
  setButtons();
  return shown;
}

void ExplorerNavigationPane::setButtons() const {
  // Before attachButtons, there is no bar to update.
  if (buttons_ == nullptr) return;
  SendMessageW(buttons_, TB_ENABLEBUTTON, CMD_BACK, history_.canGoBack() ? TRUE : FALSE);
  SendMessageW(buttons_, TB_ENABLEBUTTON, CMD_NEXT, history_.canGoNext() ? TRUE : FALSE);
  SendMessageW(buttons_, TB_ENABLEBUTTON, CMD_UP, canGoUp() ? TRUE : FALSE);
}

std::optional<HistoryEntry> ExplorerNavigationPane::pickedInPathBox() {
  const LRESULT picked = SendMessageW(pathCombo_, CB_GETCURSEL, 0, 0);
  // CB_ERR is negative and means nothing is picked.
  if (picked < 0) return std::nullopt;
  return history_.select(static_cast<std::size_t>(picked));
}

std::u16string ExplorerNavigationPane::typedPath() const {
  // Longer text is cut to fit the buffer, and GetWindowTextW terminates it.
  std::array<wchar_t, explorerPathCapacity> typed{};
  GetWindowTextW(pathCombo_, typed.data(), static_cast<int>(typed.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(typed.data()));
}

AddFavoriteResult ExplorerNavigationPane::addFavorite() {
  const AddFavoriteResult result = favorites_.add({path_, currentFolder_.reference, chain_});
  if (result != AddFavoriteResult::added) return result;
  // try_emplace keeps a record already known. A folder listed without a record is stored with an
  // empty ScanEntry.
  folderRecords_.try_emplace(currentFolder_.reference, currentFolder_.record.value_or(ScanEntry{}));
  rebuildFavoritesMenu();
  return result;
}

void ExplorerNavigationPane::clearFavorites() {
  if (favorites_.empty()) return;
  favorites_.clear();
  rebuildFavoritesMenu();
}

std::optional<FavoriteEntry> ExplorerNavigationPane::favoriteToOpen(std::uint32_t command) const {
  std::optional<FavoriteEntry> favorite = favorites_.forCommand(command);
  if (!favorite || !favoriteOpensFolder(*favorite, currentFolder_.reference)) return std::nullopt;
  return favorite;
}

void ExplorerNavigationPane::rebuildFavoritesMenu() const {
  HMENU favoritesMenu = GetSubMenu(GetMenu(window_), favoritesMenuPosition);
  // Every favourites item is deleted by command, including the ids of empty slots, where
  // DeleteMenu just fails. The list is then appended again, and the menu's other items stay.
  DeleteMenu(favoritesMenu, CMD_NO_FAVORITES, MF_BYCOMMAND);
  DeleteMenu(favoritesMenu, CMD_FAVORITES_SEPARATOR, MF_BYCOMMAND);
  DeleteMenu(favoritesMenu, CMD_CLEAR_FAVORITES, MF_BYCOMMAND);
  for (std::size_t i = 0; i < favoriteSlots; ++i) DeleteMenu(favoritesMenu, firstFavoriteCommand + i, MF_BYCOMMAND);
  if (favorites_.empty()) {
    AppendMenuW(favoritesMenu, MF_STRING | MF_GRAYED, CMD_NO_FAVORITES,
                asWide(uiStrings.szCurrentlyThereIsNoFavorites.data()));
    return;
  }
  for (std::size_t i = 0; i < favorites_.count(); ++i) {
    // Item i uses command firstFavoriteCommand + i, which favoriteToOpen maps back through
    // favorites_.forCommand.
    const std::u16string text = favoriteMenuText(i, favorites_.slot(i).path.text());
    AppendMenuW(favoritesMenu, MF_STRING, firstFavoriteCommand + i, asWide(text.c_str()));
  }
  AppendMenuW(favoritesMenu, MF_SEPARATOR, CMD_FAVORITES_SEPARATOR, nullptr);
  AppendMenuW(favoritesMenu, MF_STRING, CMD_CLEAR_FAVORITES, asWide(uiStrings.szClearList.data()));
}

void ExplorerNavigationPane::restore(const SessionTrailer& trailer, const SessionFolderBounds& bounds) {
  // The predicate tells restoreNavigationState which references lie within the loaded session's
  // folders.
  RestoredNavigationState restored = restoreNavigationState(
      trailer, [&bounds](std::uint32_t reference) { return folderWithinBounds(bounds, reference); });

  history_ = std::move(restored.history);
  // The box is rebuilt in history order and appended, so index i is entry i.
  SendMessageW(pathCombo_, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < history_.size(); ++i) {
    const std::u16string text(history_.entry(i).path.text());
    SendMessageW(pathCombo_, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  favorites_ = std::move(restored.favorites);
  rebuildFavoritesMenu();

  // The folder the session was saved in: the history entry of the stored
  // current chain (the user may have gone Back from the newest), or the
  // newest entry when that chain was deeper than the file keeps. The root
  // is listed instead when the entry was dropped as naming no folder here.
  for (std::size_t i = 0; i < history_.size() && restored.current; ++i) {
    if (history_.entry(i).chain == *restored.current) {
      savedFolder_ = history_.entry(i);
      return;
    }
  }
  // With no stored chain, entry 0 is taken only if it is still the first folder the session file
  // stored.
  if (!restored.current && history_.size() != 0 && history_.entry(0).reference == trailer.historyFolders[0].get()) {
    savedFolder_ = history_.entry(0);
  }
}

// std::exchange hands the saved folder out once and leaves nullopt behind.
std::optional<HistoryEntry> ExplorerNavigationPane::takeSavedFolder() {
  return std::exchange(savedFolder_, std::nullopt);
}

}  // namespace orvicel::win32
