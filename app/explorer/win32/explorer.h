// What one explorer holds while it is open: its window and the panes that
// own the rest (the bars, the navigation, the tree, the list, the deep scan,
// the search, the windows beside it) with the threads they started. Its
// messages and commands are handled in explorer_handlers.h; every member is
// touched on the window's thread only.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/common/worker_threads.h"
#include "app/explorer/win32/explorer_bars.h"
#include "app/explorer/win32/explorer_focused_row.h"
#include "app/explorer/win32/explorer_layout.h"
#include "app/explorer/win32/explorer_menus.h"
#include "app/explorer/win32/explorer_navigation_pane.h"
#include "app/explorer/win32/explorer_scan_control.h"
#include "app/explorer/win32/explorer_search.h"
#include "app/explorer/win32/explorer_side_windows.h"

namespace orvicel::win32 {

// Closes the explorer at once, without asking: Load session, and a found
// partition opened or sent to the repair.
inline constexpr UINT msgCloseExplorer = 0x440;

class Explorer final : public DisplayFilterHost, private ExplorerTreeHost, private ExplorerListHost {
 public:
  explicit Explorer(const ExplorerSetup& setup);
  ~Explorer();
  Explorer(const Explorer&) = delete;
  Explorer& operator=(const Explorer&) = delete;

  bool create();
  // Every text of the window and of the windows beside it, in the language
  // just loaded.
  void relocalize();
  // With `saver`, each file is written by it in place of the file system's
  // saver (Recover (DEFRAGMENTATION), Recover Miniature).
  bool recover(bool folderRecovery, bool join, FileSaver* saver = nullptr);
  bool stopWorkers(std::chrono::milliseconds patience);
  bool listingRunning() const override { return listPane_.listingRunning(); }

  HWND window() const { return window_; }
  const ExplorerBars& bars() const { return bars_; }
  const ExplorerMenus& menus() const { return menus_; }
  const ExplorerSideWindows& sideWindows() const { return sideWindows_; }
  const ExplorerNavigationPane& navigation() const { return navigation_; }
  const ExplorerTreePane& tree() const { return treePane_; }
  const ExplorerListPane& list() const { return listPane_; }
  const ExplorerSearch& search() const { return search_; }
  ExplorerScanState scanState() const { return scan_.state(); }
  // The deep scan walked the whole free space (it was not stopped).
  bool scanWalkedWhole() const { return scanWalkedWhole_; }

 private:
  friend class ExplorerMessages;
  friend class ExplorerCommands;

  // explorer_focused_row.cpp: the row a command of `feature` works on.
  std::optional<FocusedRow> focusedRow() const;
  std::optional<FocusedRow> treeFolderRow() const;
  std::optional<FocusedRow> rowFor(ExplorerFeature feature) const;

  // explorer_navigation.cpp: listings, the moves between folders, and what
  // the panes and the display filter ask.
  void startListing(const FolderToList& folder, bool refresh = false, std::u16string_view rawExtension = {});
  void listingDone(WPARAM generation, ListingOutcome* outcome);
  void goToHistory(const std::optional<HistoryEntry>& entry);
  void goToTypedPath();
  void openFavorite(std::uint32_t command);
  void listFolderAgain();
  void refreshWhileScanning();
  SearchStart searchStart() const;
  std::uint64_t scanFindCount() const;
  ExplorerListingState listingState() const override;
  void refreshCurrentFolder() override;
  void rerunSearch(bool advanced) override;
  void displayFilterHidden() override;
  void openRow(std::size_t row) override;
  void goBack() override;
  void warnOutOfMemory() const override;
  bool listShows(const FolderToList& folder, std::u16string_view rawExtension) const override;
  void listFromTree(const FolderToList& folder, const ExplorerPath& path, const FolderChain& chain,
                    std::u16string_view rawExtension) override;
  void folderFound(std::uint32_t reference, const ScanEntry& record) override;
  bool openSavedFolder() override;

  const ExplorerSetup setup_;
  std::unique_ptr<EntryChecks> checks_;
  ExploredVolume explored_;
  const ListingRules& rules_;
  HWND window_ = nullptr;
  ExplorerMenus menus_;
  ExplorerBars bars_;
  ExplorerSideWindows sideWindows_;
  ExplorerNavigationPane navigation_;
  // What the list showed of the scan's finds when it was last refreshed.
  std::uint64_t countsShown_ = 0;
  bool scanWalkedWhole_ = false;
  // Declared before the workers: their tree expansions, listings and the
  // scan use these until the workers are stopped.
  ExplorerTreePane treePane_;
  ExplorerListPane listPane_;
  ExplorerLayout layout_{bars_, treePane_, listPane_};
  ExplorerScanControl scan_;
  WorkerThreads workers_;
  // Declared after the panes it shows its hits in: it stops first.
  ExplorerSearch search_;
};

}  // namespace orvicel::win32
