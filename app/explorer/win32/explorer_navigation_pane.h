// Where the explorer's list is and has been: the folder listed with its
// path and chain from the root, the history behind the path box and the
// Back, Next and Up buttons, the favourites with their menu, and the
// record each folder was opened by (exFAT and NTFS folders are listed
// from their row). The explorer asks it where a move leads and tells it
// what each listing showed. Used on the window's thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/explorer/explorer_path.h"
#include "app/explorer/favorites.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/listing_purpose.h"
#include "app/explorer/navigation_history.h"
#include "app/explorer/session_folder_bounds.h"
#include "app/explorer/session_navigation.h"

namespace orvicel::win32 {

// The virtual folders' names in the language chosen now.
VirtualFolderTexts virtualFolderTexts();

class ExplorerNavigationPane {
 public:
  // The explorer's window, whose Favorites menu the pane fills, and the
  // path box.
  void attach(HWND window, HWND pathCombo);
  // The Back, Next and Up buttons, once the bars exist.
  void attachButtons(HWND navigationBar) { buttons_ = navigationBar; }
  // The root's path for a volume with this letter or image name, and its
  // reference: the list starts there.
  void setRoot(char16_t driveLetter, std::u16string_view imageName, std::uint32_t rootReference);

  const ExplorerPath& rootPath() const { return rootPath_; }
  const ExplorerPath& path() const { return path_; }
  const FolderChain& chain() const { return chain_; }
  const FolderToList& currentFolder() const { return currentFolder_; }
  // The extension whose RAW folder is listed; empty for any other folder.
  const std::u16string& listedRawExtension() const { return listedRawExtension_; }

  void folderFound(std::uint32_t reference, const ScanEntry& record) { folderRecords_[reference] = record; }
  // The folder of a reference, with the record it was opened by if known.
  FolderToList folderOf(std::uint32_t reference) const;
  std::optional<ScanEntry> recordOf(std::uint32_t reference) const;

  // The place the next listing is made for.
  void moveTo(const ExplorerPath& path, const FolderChain& chain, NavigationMove move);
  // The folder shown is listed again: the history stays as it is.
  void stayInHistory() { purpose_.stayInHistory(); }
  // A listing of `folder` starts (a refresh keeps the RAW extension
  // listed): its request, but for the display filter, which goes by
  // listedRawExtension().
  ListingRequest listingStarts(const FolderToList& folder, bool refresh, std::u16string_view rawExtension);
  void disableUp() const;

  // A listing was shown: the history and the path box take it. What the
  // list and the tree make of it comes back.
  ListingPurpose::Shown listingShown(const ListingOutcome& outcome);

  // Back, Next and a pick in the path box's list: the entry to list.
  std::optional<HistoryEntry> back() { return history_.back(); }
  std::optional<HistoryEntry> next() { return history_.next(); }
  std::optional<HistoryEntry> pickedInPathBox();
  bool canGoBack() const { return history_.canGoBack(); }
  bool canGoUp() const { return chain_.size() > 1; }
  // What the user typed into the path box.
  std::u16string typedPath() const;

  // The place shown as a favourite; the menu shows it once added.
  AddFavoriteResult addFavorite();
  void clearFavorites();
  // The favourite of a menu command, when it opens another folder.
  std::optional<FavoriteEntry> favoriteToOpen(std::uint32_t command) const;
  void rebuildFavoritesMenu() const;

  // A loaded session's history and favourites; the folder it was saved in
  // is kept for takeSavedFolder.
  void restore(const SessionTrailer& trailer, const SessionFolderBounds& bounds);
  std::optional<HistoryEntry> takeSavedFolder();
  ExplorerNavigationState state() const { return {.history = history_, .current = chain_, .favorites = favorites_}; }

 private:
  void setButtons() const;

  HWND window_ = nullptr;
  HWND pathCombo_ = nullptr;
  HWND buttons_ = nullptr;

  FolderToList currentFolder_;
  std::u16string listedRawExtension_;
  ExplorerPath path_;
  ExplorerPath rootPath_;
  ExplorerPath lostFilesPath_;
  ExplorerPath rebuildPath_;
  FolderChain chain_;
  NavigationHistory history_;
  Favorites favorites_;
  std::optional<HistoryEntry> savedFolder_;  // of a loaded session, until listed
  std::unordered_map<std::uint32_t, ScanEntry> folderRecords_;
  ListingPurpose purpose_;
};

}  // namespace orvicel::win32
