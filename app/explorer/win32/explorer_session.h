// What one explorer holds while it is open: its windows, the folder the
// list shows and the navigation, and the panes that own the rest (the
// tree, the list, the deep scan) with the threads they started. Every
// member is touched on the window's thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/common/worker_threads.h"
#include "app/display_filter/display_filter_host.h"
#include "app/explorer/corner_follow.h"
#include "app/explorer/explorer_path.h"
#include "app/explorer/favorites.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/listing.h"
#include "app/explorer/navigation_history.h"
#include "app/explorer/win32/explorer_focused_row.h"
#include "app/explorer/win32/explorer_list_pane.h"
#include "app/explorer/win32/explorer_read_errors.h"
#include "app/explorer/win32/explorer_scan_control.h"
#include "app/explorer/win32/explorer_search.h"
#include "app/explorer/win32/explorer_tree_pane.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/read_errors/win32/reading_window_dialogs.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/recovery/recovery_walk.h"

namespace orvicel::win32 {

// Private messages of the explorer.
inline constexpr UINT msgCloseExplorer = 0x440;
inline constexpr UINT msgEntriesAdded = 7025;

// Timers of the explorer window.
inline constexpr UINT_PTR pleaseWaitTimer = 2;
inline constexpr UINT_PTR listCountTimer = 6;

// Makes every explorer that is open when the user picks a language take its
// texts (explorer_language.cpp); once per run.
void listenToLanguageChanges();

class ExplorerSession final : public DisplayFilterHost, private ExplorerTreeHost, private ExplorerListHost {
 public:
  explicit ExplorerSession(const ExplorerSetup& setup);
  ~ExplorerSession();
  ExplorerSession(const ExplorerSession&) = delete;
  ExplorerSession& operator=(const ExplorerSession&) = delete;

  // explorer_window.cpp: the dialog and its layout.
  bool create();
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void layout();
  // The display filter keeps its place by the explorer's lower right corner.
  void movePopupsWithExplorer();

  // explorer_bars.cpp: rebar, toolbars and the status bar's buttons.
  void createBars();
  // The text of a toolbar button's tooltip, from the language's texts;
  // null for a button without one.
  static const char16_t* toolbarTip(UINT_PTR command);
  void setNavigationButtons();
  void showTreePane(bool shown);
  void setStatusIcons();
  // The path box takes its band's width, which the rebar gives it from
  // what the other bands leave, so a long path shows whole.
  void fitPathBox();

  // explorer_commands.cpp.
  void command(int id, int notification);
  // The scan ended: its finds are shown whole.
  void deepScanEnded();
  // With `saver`, each file is written by it in place of the file system's
  // saver (Recover (DEFRAGMENTATION), Recover Miniature).
  bool recover(bool folderRecovery, bool join, FileSaver* saver = nullptr);
  // Command 82: asks first while the scan has not finished, then recovers
  // through a ReassemblingSaver.
  void recoverReassembling();
  // The root folder and the virtual folders as rows of a work list: from
  // them a walk reaches every entry the exploration lists.
  std::vector<RecoveryItem> volumeRoots() const;
  void close();
  void setFeatureMenus();

  // explorer_focused_row.cpp: the focused row for the features that work
  // on one (none while a listing runs), and a record they changed shown in
  // its place.
  std::optional<FocusedRow> focusedRow() const;
  // The folder of the tree's caret item as a row of its own, for the
  // properties asked with the tree focused (its popup, Alt+Enter); none
  // for the root.
  std::optional<FocusedRow> treeFolderRow() const;
  // The row a command of `feature` works on: the tree's folder for the
  // properties while the tree has the focus, else the list's focused row.
  std::optional<FocusedRow> rowFor(ExplorerFeature feature) const;
  // A key pressed for a command that is greyed now: not offered, greyed
  // in the menu, or not taken by the row it would work on.
  bool keyCommandGreyed(int id) const;
  bool replaceFocusedRow(const FocusedRow& focused, const ScanEntry& record);
  void showContextMenu(HWND over, POINT at);

  // explorer_language.cpp: every text of the window and of the windows
  // beside it, in the language just loaded.
  void relocalize();

  // The display filter dialog's requests (explorer_navigation.cpp).
  ExplorerListingState listingState() const override;
  void refreshCurrentFolder() override;
  // The folder the list showed before a search, listed anew in place of its
  // hits (the search box was emptied).
  void listFolderAgain();
  void rerunSearch(bool advanced) override;
  void displayFilterHidden() override;

  // explorer_navigation.cpp: listings, opening rows, history, favourites.
  // `rawExtension`: the folder is the RAW folder of that one extension.
  void startListing(const FolderToList& folder, bool refresh = false, std::u16string_view rawExtension = {});
  void listingDone(WPARAM generation, ListingOutcome* outcome);
  void openRow(std::size_t row) override;
  void goBack() override;
  void selectTreeItem(HTREEITEM item);
  void goToHistory(const std::optional<HistoryEntry>& entry);
  void goToTypedPath();
  void addFavorite();
  void clearFavorites();
  void openFavorite(std::uint32_t command);
  // explorer_session_navigation.cpp: a loaded session's history and
  // favourites; the folder it was saved in is listed in place of the root
  // once the tree is ready (openSavedFolder: false when there is none).
  void restoreSessionNavigation();
  bool openSavedFolder() override;
  void rebuildFavoritesMenu();
  void refreshWhileScanning();
  void warnOutOfMemory() const override;
  FolderToList folderOf(std::uint32_t reference) const;
  bool listingRunning() const override { return listPane.listingRunning(); }
  // Where a search started now starts from.
  SearchStart searchStart();

  // explorer_navigation.cpp: the tree's requests.
  void setupTree();
  bool listShows(const FolderToList& folder, std::u16string_view rawExtension) const override;
  void listFromTree(const FolderToList& folder, const ExplorerPath& path, const FolderChain& chain,
                    std::u16string_view rawExtension) override;
  void folderFound(std::uint32_t reference, const ScanEntry& record) override;
  // The finds of the scan the virtual folders show, for their refresh.
  std::uint64_t scanFindCount() const;

  const ExplorerSetup setup;
  std::unique_ptr<EntryChecks> checks;
  ExploredVolume explored;
  const ListingRules& rules;

  HWND window = nullptr;
  HWND pathCombo = nullptr;
  HWND searchCombo = nullptr;
  HWND status = nullptr;
  HWND rebar = nullptr;
  HWND navigationBar = nullptr;
  HWND pathBar = nullptr;
  HWND searchBar = nullptr;
  HWND pleaseWait = nullptr;
  HWND displayFilter = nullptr;
  // ERRDLG and the device wait, made with the window.
  ExplorerReadErrorHost readErrors;
  std::optional<ReadingWindowDialogs> readingDialogs;
  HWND readErrorDialog = nullptr;
  HWND deviceWaitDialog = nullptr;
  HMENU filePopup = nullptr;
  HMENU folderPopup = nullptr;
  HMENU searchPopup = nullptr;
  HACCEL accelerators = nullptr;

  // Layout.
  CornerFollow popupsFollow;
  int treeRight = 250;
  bool treeShown = true;
  bool draggingSplitter = false;
  RECT splitter{};

  // What the listing under way was started for.
  bool refreshing = false;
  bool keepHistory = false;
  bool fromTree = false;
  // The deep scan walked the whole free space (it was not stopped).
  bool scanWalkedWhole = false;

  // Where the list is.
  FolderToList currentFolder;
  std::u16string listedRawExtension;
  ExplorerPath path;
  ExplorerPath rootPath;
  ExplorerPath lostFilesPath;
  ExplorerPath rebuildPath;
  FolderChain chain;
  NavigationHistory history;
  Favorites favorites;
  std::optional<HistoryEntry> savedFolder;  // of a loaded session, until listed
  // The record each folder reference was opened by (exFAT and NTFS folders
  // are listed from their row), for the history, favourites and Up.
  std::unordered_map<std::uint32_t, ScanEntry> folderRecords;

  // What the list showed of the scan's finds when it was last refreshed.
  std::uint64_t countsShown = 0;

  // Declared before the workers: their tree expansions, listings and the
  // scan use these until the workers are stopped.
  ExplorerTreePane treePane;
  ExplorerListPane listPane;
  ExplorerScanControl scan;
  WorkerThreads workers;
  // Declared after the panes it shows its hits in: it stops first.
  ExplorerSearch search;
};

}  // namespace orvicel::win32
