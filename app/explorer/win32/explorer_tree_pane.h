// The explorer's folder tree: the root, the folders found as the user
// expands items (on a worker), the virtual folders with their counts and
// the carved types under "RAW files". Picking an item asks the explorer to
// list its folder. Used on the window's thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/worker_threads.h"
#include "app/explorer/explorer_path.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/open_row.h"
#include "app/explorer/raw_type_tally.h"
#include "app/explorer/tree_items.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/explorer/win32/row_picture_icons.h"

namespace orvicel::win32 {

// Private messages and timers of the explorer that concern the tree.
inline constexpr UINT msgShowFolder = 0x503;    // lParam: the tree item
inline constexpr UINT msgTreeExpanded = 0x542;  // lParam: TreeExpansion*
inline constexpr UINT msgTreeRefreshed = 0x546;  // lParam: TreeRefresh*
inline constexpr UINT_PTR treeSelectTimer = 1;

// A folder the tree shows: how to list it again.
struct TreeFolder {
  FolderToList folder;
  std::u16string name;
};

// The child folders a tree expansion found, handed to the window.
struct TreeExpansion {
  HTREEITEM item = nullptr;
  struct Child {
    TreeFolder folder;
    TreeState state = TreeState::existing;
    bool hasSubfolders = false;
  };
  std::deque<Child> children;
};

// The shown folders read again after a scan merged found records into the
// lists: for each item whose children were read, the folders it lacks; for
// each item without an expand button, whether its folder now holds folders.
struct TreeRefresh {
  struct Item {
    HTREEITEM item = nullptr;
    FolderToList folder;
    bool childrenRead = false;
    // The folders the item shows already, by reference.
    std::vector<std::uint32_t> shown;
    std::deque<TreeExpansion::Child> missing;
    bool hasSubfolders = false;
  };
  std::vector<Item> items;
};

// What the tree asks of the explorer around it.
class ExplorerTreeHost {
 public:
  virtual ~ExplorerTreeHost() = default;
  // A listing runs: a selection waits until it ended.
  virtual bool listingRunning() const = 0;
  // Whether the list already shows the folder (of the one extension).
  virtual bool listShows(const FolderToList& folder, std::u16string_view rawExtension) const = 0;
  // Lists the folder the user picked, with its path and chain from the root.
  virtual void listFromTree(const FolderToList& folder, const ExplorerPath& path, const FolderChain& chain,
                            std::u16string_view rawExtension) = 0;
  // A folder the tree found, by the record it is listed from.
  virtual void folderFound(std::uint32_t reference, const ScanEntry& record) = 0;
  // The root's first expansion ended: the folder a loaded session was in
  // is listed; false when there is none (the root is then).
  virtual bool openSavedFolder() = 0;
};

class ExplorerTreePane {
 public:
  ExplorerTreePane(const ExplorerSetup& setup, ExploredVolume& explored, WorkerThreads& workers, ExplorerTreeHost& host);

  // The explorer's window (it takes the tree's messages) and the controls.
  void attach(HWND window, HWND tree, HWND progress);
  // The root item, expanded; `rootPath` is the root folder's path ("X:\").
  void create(const ExplorerPath& rootPath);

  LRESULT notify(NMHDR* header);
  void expanded(TreeExpansion* expansion);
  // A scan merged found records into the lists the folders are listed
  // from: the folders the tree shows are read again on a worker (once the
  // expansions running have ended), and the root is expanded.
  void refreshAfterMerge();
  void refreshed(TreeRefresh* refresh);
  // Lists the item's folder unless the list shows it already.
  void showFolder(HTREEITEM item);
  // The selection rested (treeSelectTimer): its folder is listed.
  void selectionSettled();
  void select(TreeItem item);
  // Selects the item of the chain's last folder, expanding the levels down
  // to it that were not read yet; the deepest item found when a folder of
  // the chain is not in the tree.
  void selectByChain(const FolderChain& chain);
  // The virtual folders' counts and the carved types found since.
  void updateCounts();
  // The language changed: the virtual folders' items take its names.
  void relocalize();

  // The extension whose RAW folder a folder reference and path show (the
  // history, a favourite); empty for any other folder.
  std::u16string_view rawExtensionAt(std::uint32_t reference, const ExplorerPath& at) const;
  // The carved files the RAW list holds (the scan's own counter of them is
  // not kept by the carving).
  std::uint64_t rawFileCount() const;

  // The folder of the tree's caret item and where it lies (the path and
  // reference of the folder holding it); none for the root.
  struct CaretFolder {
    TreeFolder folder;
    ExplorerPath holderPath;
    std::uint32_t holderReference = 0;
  };
  std::optional<CaretFolder> caretFolder() const;

  HWND handle() const { return tree_; }
  HTREEITEM rootItem() const { return rootItem_; }
  HTREEITEM rawFilesItem() const { return rawFilesItem_; }
  // The extension whose RAW folder the item shows; empty for any other item.
  std::u16string_view rawExtensionOfItem(HTREEITEM item) const;

 private:
  // The path of an item from the root, and the references of the folders
  // on the way.
  struct ItemPlace {
    ExplorerPath path;
    std::vector<std::uint32_t> references;
  };
  std::optional<ItemPlace> placeOf(HTREEITEM item) const;
  const TreeFolder* folderOfItem(HTREEITEM item) const;
  // `hasSubfolders`: the item gets an expand button (unless broken or virtual).
  HTREEITEM insertFolder(HTREEITEM parent, TreeFolder folder, TreeState state, bool hasSubfolders = true);
  void expand(HTREEITEM item);
  void insertExpansion(TreeExpansion& expansion);
  void insertChildren(HTREEITEM parent, std::deque<TreeExpansion::Child>& children);
  // The shown folders that a merge may have changed, for refreshAfterMerge.
  TreeRefresh itemsToRefresh() const;
  // The child folders of `folder` as tree items; call holding the walk lock.
  void readChildren(const FolderToList& folder, std::deque<TreeExpansion::Child>& children,
                    const std::vector<std::uint32_t>& shown) const;
  // Whether the item's child folders were read (or it has none to read).
  bool childrenRead(HTREEITEM item) const;
  void selectItem(HTREEITEM item);
  void insertVirtualItems();
  void updateRawTypeItems();

  const ExplorerSetup& setup_;
  ExploredVolume& explored_;
  WorkerThreads& workers_;
  ExplorerTreeHost& host_;
  const ListingRules& rules_;

  HWND window_ = nullptr;
  HWND tree_ = nullptr;
  HWND progress_ = nullptr;
  std::optional<RowPictureIcons> pictures_;
  ExplorerPath rootPath_;
  // The root folder's attributes; none when they could not be read.
  std::optional<std::uint32_t> rootAttributes_;

  std::deque<TreeFolder> folders_;  // an item's lParam is its index here
  HTREEITEM rootItem_ = nullptr;
  HTREEITEM lostFilesItem_ = nullptr;
  HTREEITEM rebuildItem_ = nullptr;
  HTREEITEM rawFilesItem_ = nullptr;
  RawTypeTally rawTypes_;
  struct RawTypeItem {
    HTREEITEM item = nullptr;
    std::uint64_t countShown = 0;
  };
  std::array<RawTypeItem, rawTypeCount> rawTypeItems_{};
  bool ready_ = false;
  bool selectingByProgram_ = false;
  // The chain selectByChain goes on with once an expansion has ended.
  std::optional<FolderChain> pendingChain_;
  int expansionsRunning_ = 0;
  bool refreshRunning_ = false;
  // A merge came while the tree was being read: it is read again after.
  bool refreshPending_ = false;
};

}  // namespace orvicel::win32
