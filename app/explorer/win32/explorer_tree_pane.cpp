/*
 * Shows a volume's folders as a Win32 tree view. Each item stores an index into folders_ as its
 * lParam, and its TreeState as its state image. Expanding an item reads its children on a worker
 * thread, which posts a message back; expanded() and refreshed() then insert the results on the
 * window's thread. The expansionsRunning_, refreshRunning_ and refreshPending_ flags keep a merge
 * refresh from running alongside an expansion, so a refresh asked for meanwhile runs once the work
 * ends. Under the root sit virtual items for lost, rebuilt and RAW files, and one child under the
 * RAW item for each carved file type found.
 */
#include "app/explorer/win32/explorer_tree_pane.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/entry_color.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/shell_icons.h"
#include "app/layout/win32/tree_view_helpers.h"
#include "app/scan_windows/deep_scan_title.h"
#include "carving/types/catalogue.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel::win32 {
namespace {

// Caps how many children one read adds. It also caps how many items one refresh collects.
constexpr std::size_t maxTreeChildren = 100'000;

// The state image index is the enum's own value. INDEXTOSTATEIMAGEMASK shifts it into bits 12 and
// up, and stateOf shifts it back.
int stateImageIndex(TreeState state) { return static_cast<int>(state); }

// The state an item was inserted with, from an item read with TVIF_STATE.
TreeState stateOf(const TVITEMW& item) { return static_cast<TreeState>((item.state & TVIS_STATEIMAGEMASK) >> 12); }

// What the root's colour is judged by: the attributes of the drive's root
// folder; a volume without a letter (an image, a disk) has none to ask.
std::optional<std::uint32_t> rootFolderAttributes(char16_t driveLetter) {
  // With no drive letter this returns 0, not nullopt, so the colour is judged as if the folder had
  // no attributes set.
  if (driveLetter == 0) return 0;
  // For letter C this builds "C:\" with its terminating null.
  const std::array<wchar_t, 4> root{static_cast<wchar_t>(driveLetter), L':', L'\\', L'\0'};
  const DWORD attributes = GetFileAttributesW(root.data());
  // A failed query gives nullopt rather than the INVALID_FILE_ATTRIBUTES value.
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

}  // namespace

// The listing rules are taken from the volume's file system once. Every tree decision below uses
// them.
ExplorerTreePane::ExplorerTreePane(const ExplorerSetup& setup, ExploredVolume& explored, WorkerThreads& workers,
                                   ExplorerTreeHost& host)
    : setup_(setup), explored_(explored), workers_(workers), host_(host), rules_(explored.fileSystem.listingRules()) {}

// Must run before create(), because insertFolder looks icons up through pictures_, which is built
// here.
void ExplorerTreePane::attach(HWND window, HWND tree, HWND progress) {
  window_ = window;
  tree_ = tree;
  progress_ = progress;
  pictures_.emplace(window, setup_.driveLetter);
}

// The root is selected before its first expansion. Until that expansion ends ready_ is false, so
// showFolder does nothing for this selection.
void ExplorerTreePane::create(const ExplorerPath& rootPath) {
  if (uiResources().systemLists.small != nullptr) TreeView_SetImageList(tree_, uiResources().systemLists.small, TVSIL_NORMAL);
  rootPath_ = rootPath;
  rootAttributes_ = rootFolderAttributes(setup_.driveLetter);
  const std::uint32_t root = rootFolderReference(setup_.volume);
  // The root has no record of its own; only its reference identifies it.
  rootItem_ = insertFolder(TVI_ROOT, {.folder = {.reference = root, .record = std::nullopt}, .name = setup_.rootName},
                           TreeState::existing);
  TreeView_SelectItem(tree_, rootItem_);
  expand(rootItem_);
}

namespace {

// How an item is put into the tree.
struct TreeInsertion {
  // TVI_SORT keeps ordinary folders in the tree's own alphabetical order.
  HTREEITEM after = TVI_SORT;
  TreeState state = TreeState::existing;
  bool mayHaveChildren = true;
  int image = 0;
  int selectedImage = 0;
};

// lParam carries the index of the item's TreeFolder in folders_. Every later lookup checks that
// index against folders_.size().
HTREEITEM insertTreeItem(HWND tree_, HTREEITEM parent, std::size_t folderIndex, const std::u16string& text,
                         const TreeInsertion& look) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = look.after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  // The tree view copies the text during the message, so the string only has to live until the
  // call returns.
  insert.item.pszText = const_cast<LPWSTR>(asWide(text.c_str()));
  insert.item.lParam = static_cast<LPARAM>(folderIndex);
  insert.item.state = INDEXTOSTATEIMAGEMASK(stateImageIndex(look.state));
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  // A cChildren of 1 draws an expand button before any child exists. That is what lets children be
  // read lazily on first expansion.
  insert.item.cChildren = look.mayHaveChildren ? 1 : 0;
  insert.item.iImage = look.image;
  insert.item.iSelectedImage = look.selectedImage;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void setTreeItemText(HWND tree_, HTREEITEM item, const std::u16string& text) {
  if (item == nullptr) return;
  TVITEMW change{};
  change.mask = TVIF_TEXT;
  change.hItem = item;
  change.pszText = const_cast<LPWSTR>(asWide(text.c_str()));
  SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void setTreeItemChildren(HWND tree_, HTREEITEM item, bool hasChildren) {
  TVITEMW change{};
  change.mask = TVIF_CHILDREN;
  change.hItem = item;
  change.cChildren = hasChildren ? 1 : 0;
  TreeView_SetItem(tree_, &change);
}

}  // namespace

// The name is copied before the folder is moved into folders_. The pushed folder's index is then
// size()-1, which becomes the item's lParam.
HTREEITEM ExplorerTreePane::insertFolder(HTREEITEM parent, TreeFolder folder, TreeState state, bool hasSubfolders) {
  const std::u16string text = folder.name;
  folders_.push_back(std::move(folder));
  // Children are found when the item is expanded; a broken folder has none.
  const bool virtualItem = state == TreeState::virtualItem;
  // The picture depends on where the item sits: the root itself, a child of the root, or a virtual
  // item.
  const RowPicture picture = treeItemPicture({.root = parent == TVI_ROOT,
                                              .onDrive = setup_.driveLetter != 0,
                                              .underRoot = parent == rootItem_,
                                              .virtualItem = virtualItem},
                                             text);
  // Virtual items go to the top of the root with TVI_FIRST, and never get an expand button.
  const TreeInsertion look{.after = virtualItem ? TVI_FIRST : TVI_SORT,
                          .state = state,
                          .mayHaveChildren = hasSubfolders && state != TreeState::broken && !virtualItem,
                          .image = pictures_->index(picture, text, FILE_ATTRIBUTE_DIRECTORY),
                          .selectedImage = pictures_->selectedIndex(picture, text, FILE_ATTRIBUTE_DIRECTORY)};
  return insertTreeItem(tree_, parent, folders_.size() - 1, text, look);
}

// Starts a background read of an item's children. Invalid or out-of-range items are ignored; a
// broken folder only beeps.
void ExplorerTreePane::expand(HTREEITEM item) {
  TVITEMW probe{};
  probe.mask = TVIF_PARAM | TVIF_STATE;
  probe.stateMask = TVIS_STATEIMAGEMASK;
  probe.hItem = item;
  if (!TreeView_GetItem(tree_, &probe) || static_cast<std::size_t>(probe.lParam) >= folders_.size()) return;
  if (stateOf(probe) == TreeState::broken) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  // The worker gets a copy of the folder, so it never reads folders_ while the window's thread is
  // adding to it.
  const FolderToList folder = folders_[static_cast<std::size_t>(probe.lParam)].folder;
  // The counter is raised before the worker starts. A failed start lowers it again and hides the
  // progress bar.
  ++expansionsRunning_;
  ShowWindow(progress_, SW_SHOW);
  const HWND target = window_;
  const bool started = workers_.start([this, target, item, folder] {
    auto expansion = std::make_unique<TreeExpansion>();
    expansion->item = item;
    {
      // The walk holds resultsWalkLock so it can't overlap another walk taking the same lock;
      // refreshAfterMerge's worker is one.
      const std::lock_guard guard(setup_.exploration.lists.resultsWalkLock);
      // An empty shown list means no child is skipped as already present.
      readChildren(folder, expansion->children, {});
    }
    // Ownership passes to the message only if it was posted; otherwise unique_ptr frees the
    // expansion here. expanded() takes it back.
    if (PostMessageW(target, msgTreeExpanded, 0, reinterpret_cast<LPARAM>(expansion.get()))) expansion.release();
  });
  if (!started) {
    --expansionsRunning_;
    ShowWindow(progress_, SW_HIDE);
  }
}

// Appends to children the tree folders of one folder that are not in shown. shown must be sorted,
// because it is searched with binary_search.
void ExplorerTreePane::readChildren(const FolderToList& folder, std::deque<TreeExpansion::Child>& children,
                                    const std::vector<std::uint32_t>& shown) const {
  const std::atomic<bool>& abortAll = setup_.exploration.control.abortAll;
  // The cap counts only children added by this call, so a deque that already holds items still
  // gets up to maxTreeChildren new ones.
  const std::size_t before = children.size();
  // The enumeration is already on its first entry when it opens, so the loop reads before it
  // advances. A continue inside the do-while still reaches the condition, and so still advances.
  if (const std::unique_ptr<NamedFolderEnumeration> entries = openFolderEnumeration(explored_, folder, {})) {
    do {
      const ScanEntry& record = entries->record();
      const std::u16string_view name = entries->name();
      if (!becomesTreeItem(record, name, rules_)) continue;
      const std::uint32_t reference = rowFolderReference(record);
      // A child already shown in the tree is skipped, so a refresh adds only missing folders.
      if (std::binary_search(shown.begin(), shown.end(), reference)) continue;
      children.push_back({.folder = {.folder = {.reference = reference, .record = record}, .name = std::u16string(name)},
                          .state = treeStateOf(record, name, rules_),
                          .hasSubfolders = false});
    } while (children.size() - before < maxTreeChildren && !abortAll.load() && entries->advance());
  }
  // Each child's own folder is read once the parent's walk has ended,
  // never in the middle of it.
  for (std::size_t i = before; i < children.size() && !abortAll.load(); ++i) {
    TreeExpansion::Child& child = children[i];
    // Broken children are never probed. If the walk is aborted, the children not yet probed keep
    // hasSubfolders false.
    child.hasSubfolders = child.state != TreeState::broken && folderHasSubfolders(explored_, child.folder.folder);
  }
}

// Walks the tree depth-first from the root on the window's thread and lists the items a refresh
// can check. For each one it records the sorted references of the children already shown.
TreeRefresh ExplorerTreePane::itemsToRefresh() const {
  TreeRefresh refresh;
  const auto folderOf = [this](HTREEITEM item, TVITEMW& probe) {
    probe = {};
    probe.mask = TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
    probe.stateMask = TVIS_STATEIMAGEMASK;
    probe.hItem = item;
    return TreeView_GetItem(tree_, &probe) && static_cast<std::size_t>(probe.lParam) < folders_.size();
  };
  std::vector<HTREEITEM> waiting{rootItem_};
  // The walk stops once maxTreeChildren items are listed; items left on the stack are not checked
  // this time.
  while (!waiting.empty() && refresh.items.size() < maxTreeChildren) {
    const HTREEITEM item = waiting.back();
    waiting.pop_back();
    TVITEMW probe{};
    // The virtual folders and their carved types list no folders of the
    // volume; a broken folder has none to read.
    if (item == nullptr || !folderOf(item, probe) || stateOf(probe) == TreeState::virtualItem ||
        stateOf(probe) == TreeState::broken) {
      continue;
    }
    TreeRefresh::Item entry;
    entry.item = item;
    entry.folder = folders_[static_cast<std::size_t>(probe.lParam)].folder;
    const HTREEITEM first = TreeView_GetChild(tree_, item);
    // An item with an expand button whose children were never read reads
    // them fresh when it is expanded.
    if (first == nullptr && probe.cChildren != 0) continue;
    // An item with no children and no button has never shown any. The worker only asks whether it
    // now has subfolders, so it can gain a button.
    entry.childrenRead = first != nullptr;
    for (HTREEITEM child = first; child != nullptr; child = TreeView_GetNextSibling(tree_, child)) {
      TVITEMW shown{};
      // All children are pushed for walking, including virtual ones; those are then skipped when
      // popped.
      if (folderOf(child, shown)) entry.shown.push_back(folders_[static_cast<std::size_t>(shown.lParam)].folder.reference);
      waiting.push_back(child);
    }
    std::sort(entry.shown.begin(), entry.shown.end());
    refresh.items.push_back(std::move(entry));
  }
  return refresh;
}

// Reads the shown part of the tree again after results were merged. It is deferred while not
// ready, while a refresh runs, or while an expansion runs; the pending flag makes it run later.
void ExplorerTreePane::refreshAfterMerge() {
  if (!ready_ || refreshRunning_ || expansionsRunning_ != 0) {
    refreshPending_ = true;
    return;
  }
  refreshPending_ = false;
  auto refresh = std::make_shared<TreeRefresh>(itemsToRefresh());
  const HWND target = window_;
  // refreshRunning_ takes the start result, so a failed start leaves no refresh marked as running.
  refreshRunning_ = workers_.start([this, target, refresh] {
    auto result = std::make_unique<TreeRefresh>(std::move(*refresh));
    // The lock is held for the whole batch, not per item.
    const std::lock_guard guard(setup_.exploration.lists.resultsWalkLock);
    for (TreeRefresh::Item& item : result->items) {
      if (setup_.exploration.control.abortAll.load()) break;
      // An item whose children were read gets only the missing ones. An item that never had
      // children is just probed for subfolders.
      if (item.childrenRead) {
        readChildren(item.folder, item.missing, item.shown);
      } else {
        item.hasSubfolders = folderHasSubfolders(explored_, item.folder);
      }
    }
    if (PostMessageW(target, msgTreeRefreshed, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
  });
}

// Takes back ownership of the posted refresh, then inserts the missing folders and gives expand
// buttons to items that gained children.
void ExplorerTreePane::refreshed(TreeRefresh* refreshIn) {
  const std::unique_ptr<TreeRefresh> refresh(refreshIn);
  refreshRunning_ = false;
  if (refresh) {
    for (TreeRefresh::Item& item : refresh->items) {
      if (!item.missing.empty() || item.hasSubfolders) setTreeItemChildren(tree_, item.item, true);
      insertChildren(item.item, item.missing);
    }
    // Re-expanding the root keeps its level open after the inserts.
    TreeView_Expand(tree_, rootItem_, TVE_EXPAND);
  }
  // A merge that arrived during this refresh starts the next one now.
  if (refreshPending_) refreshAfterMerge();
}

// Takes back ownership of the posted expansion. The progress bar hides only when no other
// expansion is still running.
void ExplorerTreePane::expanded(TreeExpansion* expansionIn) {
  const std::unique_ptr<TreeExpansion> expansion(expansionIn);
  if (expansionsRunning_ > 0) --expansionsRunning_;
  if (expansionsRunning_ == 0) ShowWindow(progress_, SW_HIDE);
  if (expansion) insertExpansion(*expansion);
  // A merge that came meanwhile reads the tree again, these folders with it.
  if (expansionsRunning_ == 0 && refreshPending_) refreshAfterMerge();
}

// The host learns each folder's reference and record before the folder is moved into the tree. A
// missing record is passed as a default ScanEntry.
void ExplorerTreePane::insertChildren(HTREEITEM parent, std::deque<TreeExpansion::Child>& children) {
  for (TreeExpansion::Child& child : children) {
    host_.folderFound(child.folder.folder.reference, child.folder.folder.record.value_or(ScanEntry{}));
    insertFolder(parent, std::move(child.folder), child.state, child.hasSubfolders);
  }
}

// Inserts an expansion's children. It also adds the virtual items once, on the root's first
// expansion, and handles the first listing and any pending chain selection.
void ExplorerTreePane::insertExpansion(TreeExpansion& expansion) {
  insertChildren(expansion.item, expansion.children);
  // lostFilesItem_ is the last virtual item inserted, so a non-null value means all three exist.
  if (expansion.item == rootItem_ && lostFilesItem_ == nullptr) insertVirtualItems();
  // A folder that turned out empty loses its expand button.
  if (TreeView_GetChild(tree_, expansion.item) == nullptr) setTreeItemChildren(tree_, expansion.item, false);
  TreeView_Expand(tree_, expansion.item, TVE_EXPAND);
  if (!ready_) {
    // The first expansion ends: the root's folder is listed.
    ready_ = true;
    // The saved folder is tried first. Only when the host opens none is the root's folder listed.
    if (!host_.openSavedFolder()) showFolder(expansion.item);
  }
  if (pendingChain_) {
    // The chain is copied first, because selectByChain clears pendingChain_ at its start.
    const FolderChain chain = *pendingChain_;
    selectByChain(chain);
  }
}

// Each virtual folder gets its reference from the listing rules and its row from virtualFolderRow.
void ExplorerTreePane::insertVirtualItems() {
  const auto reference = [this](VirtualFolder folder) {
    return rules_.virtualFolderReference(virtualFolderId(folder));
  };
  // Inserted first, so the last one inserted stands on top.
  rawFilesItem_ = insertFolder(rootItem_,
                                  {.folder = {.reference = reference(VirtualFolder::rawFiles),
                                              .record = virtualFolderRow(VirtualFolder::rawFiles, rules_)},
                                   .name = uiStrings.szRAWFiles.data()},
                                  TreeState::virtualItem);
  // With TVI_FIRST the final order under the root is lost files, rebuild, RAW files, then the
  // ordinary folders.
  rebuildItem_ = insertFolder(rootItem_,
                                 {.folder = {.reference = reference(VirtualFolder::rebuild),
                                             .record = virtualFolderRow(VirtualFolder::rebuild, rules_)},
                                  .name = uiStrings.szRebuild.data()},
                                 TreeState::virtualItem);
  lostFilesItem_ = insertFolder(rootItem_,
                                   {.folder = {.reference = reference(VirtualFolder::lostFiles),
                                               .record = virtualFolderRow(VirtualFolder::lostFiles, rules_)},
                                    .name = uiStrings.szLostFiles.data()},
                                   TreeState::virtualItem);
  // Gives the lost and RAW items their counted labels straight away.
  updateCounts();
}

// Relabels the lost and RAW items with their current counts, then updates the RAW type items.
void ExplorerTreePane::updateCounts() {
  const ScanControl& control = setup_.exploration.control;
  if (lostFilesItem_ != nullptr) {
    setTreeItemText(tree_, lostFilesItem_, resultsItemText(uiStrings.szLostFiles.data(), control.lostCount.load()));
  }
  if (rawFilesItem_ != nullptr) {
    setTreeItemText(tree_, rawFilesItem_, resultsItemText(uiStrings.szRAWFiles.data(), rawFileCount()));
    updateRawTypeItems();
  }
}

// The rebuild label has no count, so a new language only needs its text reset. The counted labels
// are rebuilt by updateCounts in the current strings.
void ExplorerTreePane::relocalize() {
  if (rebuildItem_ != nullptr) setTreeItemText(tree_, rebuildItem_, uiStrings.szRebuild.data());
  updateCounts();
}

// Adds a child under the RAW item for each type first found in the raw list since the last call,
// then rewrites each type's label whose count changed.
void ExplorerTreePane::updateRawTypeItems() {
  std::vector<RawTypeIndex> firstFound;
  {
    ResultLists& lists = setup_.exploration.lists;
    const std::lock_guard guard(lists.rawListLock);
    // Only the counting runs under rawListLock. The tree calls below run with the lock released.
    firstFound = rawTypes_.countNewRecords(lists.rawList);
  }
  // All type items share this one reference. They are told apart by their label or their item
  // handle instead.
  const std::uint32_t reference = rules_.virtualFolderReference(VirtualFolderId::rawFilesOfExtension);
  for (const RawTypeIndex index : firstFound) {
    const RawFileType* type = findRawType(index);
    if (type == nullptr || rawTypeItems_[index].item != nullptr) continue;
    const std::u16string label(type->label.wide());
    folders_.push_back({.folder = {.reference = reference, .record = std::nullopt}, .name = label});
    // A file of the type gives the item its icons.
    const std::u16string sample = u"x" + std::u16string(type->extension.wide());
    rawTypeItems_[index].item =
        insertTreeItem(tree_, rawFilesItem_, folders_.size() - 1, label,
                       {.state = TreeState::virtualItem,
                        .mayHaveChildren = false,
                        .image = shellIconIndex(sample, FILE_ATTRIBUTE_NORMAL),
                        .selectedImage = shellOpenIconIndex(sample, FILE_ATTRIBUTE_NORMAL)});
    setTreeItemChildren(tree_, rawFilesItem_, true);
  }
  for (std::size_t index = 0; index < rawTypeItems_.size(); ++index) {
    RawTypeItem& shown = rawTypeItems_[index];
    const std::uint64_t count = rawTypes_.count(static_cast<RawTypeIndex>(index));
    // Labels are rewritten only when the count differs from the one last shown.
    if (shown.item == nullptr || count == shown.countShown) continue;
    shown.countShown = count;
    const RawFileType* type = findRawType(static_cast<std::uint32_t>(index));
    setTreeItemText(tree_, shown.item, resultsItemText(std::u16string(type->label.wide()), count));
  }
}

// Finds the RAW type a path points at by the path's last part, which is the type's label.
std::u16string_view ExplorerTreePane::rawExtensionAt(std::uint32_t reference, const ExplorerPath& at) const {
  if (reference != rules_.virtualFolderReference(VirtualFolderId::rawFilesOfExtension)) return {};
  // The path ends in the type's label, as its tree item put it there.
  const std::u16string_view text = at.text();
  const std::u16string_view parent = at.parent().text();
  if (text.size() <= parent.size() + 1) return {};
  // The label runs from the end of the parent's text to the character before the last. With a
  // 4-character parent and a 10-character path, it is the 5 characters from position 4.
  const std::u16string_view label = text.substr(parent.size(), text.size() - parent.size() - 1);
  for (std::size_t index = 0; index < rawTypeItems_.size(); ++index) {
    const RawFileType* type = findRawType(static_cast<std::uint32_t>(index));
    // Only types that have a tree item are matched.
    if (rawTypeItems_[index].item != nullptr && type != nullptr && type->label.wide() == label) return type->extensionW();
  }
  return {};
}

// Finds the type of a RAW type item by its handle. Any other item gives an empty extension.
std::u16string_view ExplorerTreePane::rawExtensionOfItem(HTREEITEM item) const {
  if (item == nullptr) return {};
  for (std::size_t index = 0; index < rawTypeItems_.size(); ++index) {
    if (rawTypeItems_[index].item != item) continue;
    const RawFileType* type = findRawType(static_cast<std::uint32_t>(index));
    return type == nullptr ? std::u16string_view{} : type->extensionW();
  }
  return {};
}

std::uint64_t ExplorerTreePane::rawFileCount() const {
  ResultLists& lists = setup_.exploration.lists;
  const std::lock_guard guard(lists.rawListLock);
  // The raw list is a byte length of packed ScanEntry records, so dividing by their size gives the
  // count.
  return lists.rawList.length / sizeof(ScanEntry);
}

// Asks the host to list an item's folder, unless the host already shows that folder with the same
// RAW extension.
void ExplorerTreePane::showFolder(HTREEITEM item) {
  if (!ready_ || item == nullptr) return;
  TVITEMW probe{};
  probe.mask = TVIF_PARAM | TVIF_STATE;
  probe.stateMask = TVIS_STATEIMAGEMASK;
  probe.hItem = item;
  if (!TreeView_GetItem(tree_, &probe) || static_cast<std::size_t>(probe.lParam) >= folders_.size()) return;
  FolderToList folder = folders_[static_cast<std::size_t>(probe.lParam)].folder;
  // A broken folder is listed under brokenFolderReference, and the check for an already shown list
  // does not apply to it.
  if (stateOf(probe) == TreeState::broken) folder = {.reference = brokenFolderReference, .record = std::nullopt};
  // The RAW folders of the several extensions share one reference.
  const std::u16string_view rawExtension = rawExtensionOfItem(item);
  if (folder.reference != brokenFolderReference && host_.listShows(folder, rawExtension)) {
    return;
  }
  // The item's path and chain of references come from walking up to the root.
  const std::optional<ItemPlace> place = placeOf(item);
  if (!place) return;
  host_.listFromTree(folder, place->path, FolderChain::fromReferences(place->references), rawExtension);
}

// Builds an item's path and the chain of references from the top down. The walk stops after
// folderChainCapacity items.
std::optional<ExplorerTreePane::ItemPlace> ExplorerTreePane::placeOf(HTREEITEM item) const {
  std::vector<HTREEITEM> line;
  for (HTREEITEM at = item; at != nullptr && line.size() < folderChainCapacity; at = TreeView_GetParent(tree_, at)) {
    line.push_back(at);
  }
  ItemPlace place{rootPath_, {}};
  for (auto at = line.rbegin(); at != line.rend(); ++at) {
    const TreeFolder* known = folderOfItem(*at);
    if (known == nullptr) return std::nullopt;
    place.references.push_back(known->folder.reference);
    // The root adds its reference but no name, because the path already starts at rootPath_.
    if (*at != rootItem_ && !place.path.appendFolder(known->name)) return std::nullopt;
  }
  return place;
}

// Gives the TreeFolder behind an item, or nullptr for a null item, a failed query or an index
// outside folders_.
const TreeFolder* ExplorerTreePane::folderOfItem(HTREEITEM item) const {
  TVITEMW step{};
  step.mask = TVIF_PARAM;
  step.hItem = item;
  if (item == nullptr || !TreeView_GetItem(tree_, &step) || static_cast<std::size_t>(step.lParam) >= folders_.size()) {
    return nullptr;
  }
  return &folders_[static_cast<std::size_t>(step.lParam)];
}

// The selected folder together with its parent's path and reference. It is nullopt for the root
// and for items whose parent has no folder.
std::optional<ExplorerTreePane::CaretFolder> ExplorerTreePane::caretFolder() const {
  const HTREEITEM caret = TreeView_GetSelection(tree_);
  const HTREEITEM parent = caret != nullptr ? TreeView_GetParent(tree_, caret) : nullptr;
  const TreeFolder* folder = folderOfItem(caret);
  const TreeFolder* holder = folderOfItem(parent);
  if (caret == rootItem_ || folder == nullptr || holder == nullptr) return std::nullopt;
  const std::optional<ItemPlace> place = placeOf(parent);
  if (!place) return std::nullopt;
  return CaretFolder{*folder, place->path, holder->folder.reference};
}

// Selecting the item that is already selected sends no selection change, so its folder is shown
// directly.
void ExplorerTreePane::selectItem(HTREEITEM item) {
  if (item == nullptr) return;
  if (item == TreeView_GetSelection(tree_)) {
    showFolder(item);
    return;
  }
  // The selection change lists the item's folder.
  TreeView_SelectItem(tree_, item);
}

void ExplorerTreePane::select(TreeItem item) {
  switch (item) {
    case TreeItem::root: selectItem(rootItem_); return;
    case TreeItem::lostFiles: selectItem(lostFilesItem_); return;
    case TreeItem::rebuild: selectItem(rebuildItem_); return;
    case TreeItem::rawFiles: selectItem(rawFilesItem_); return;
  }
}

// Listing waits while a listing or an expansion runs, so the selection can't start a second one
// over it.
void ExplorerTreePane::selectionSettled() {
  if (!host_.listingRunning() && expansionsRunning_ == 0) showFolder(TreeView_GetSelection(tree_));
}

// Selects the deepest item the chain reaches. references[0] is the root, so matching starts at
// index 1.
void ExplorerTreePane::selectByChain(const FolderChain& chain) {
  pendingChain_.reset();
  // The tree opens its levels down to the folder: a level not read yet is
  // expanded first, and the walk goes on once its folders are in.
  HTREEITEM at = rootItem_;
  const std::span<const std::uint32_t> references = chain.references();
  for (std::size_t i = 1; i < references.size() && at != nullptr; ++i) {
    // An unread level stores the chain and expands that level. If another expansion is running,
    // insertExpansion retries the chain when that one ends.
    if (!childrenRead(at)) {
      pendingChain_ = chain;
      if (expansionsRunning_ == 0) expand(at);
      return;
    }
    HTREEITEM next = nullptr;
    for (HTREEITEM child = TreeView_GetChild(tree_, at); child != nullptr; child = TreeView_GetNextSibling(tree_, child)) {
      TVITEMW probe{};
      probe.mask = TVIF_PARAM;
      probe.hItem = child;
      if (TreeView_GetItem(tree_, &probe) && static_cast<std::size_t>(probe.lParam) < folders_.size() &&
          folders_[static_cast<std::size_t>(probe.lParam)].folder.reference == references[i]) {
        next = child;
        break;
      }
    }
    // If no child matches, the walk stops and the deepest matched item is selected.
    if (next == nullptr) break;
    at = next;
  }
  if (at != nullptr && at != TreeView_GetSelection(tree_)) {
    // This flag stops the selection change from setting the timer, so no second listing is
    // started.
    selectingByProgram_ = true;
    TreeView_SelectItem(tree_, at);
    selectingByProgram_ = false;
  }
}

// True when the item has children, has no expand button, or can't be queried.
bool ExplorerTreePane::childrenRead(HTREEITEM item) const {
  if (TreeView_GetChild(tree_, item) != nullptr) return true;
  TVITEMW probe{};
  probe.mask = TVIF_CHILDREN;
  probe.hItem = item;
  // An item without an expand button has nothing to read.
  return !TreeView_GetItem(tree_, &probe) || probe.cChildren == 0;
}

LRESULT ExplorerTreePane::notify(NMHDR* header) {
  switch (header->code) {
    case TVN_ITEMEXPANDINGW: {
      auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      // Only the first expansion of an item with no children reads them, and only while no other
      // expansion runs. Returning 0 lets the tree expand.
      if (change->action == TVE_EXPAND && TreeView_GetChild(tree_, change->itemNew.hItem) == nullptr &&
          expansionsRunning_ == 0) {
        expand(change->itemNew.hItem);
      }
      return 0;
    }
    case TVN_SELCHANGEDW:
      // SetTimer with the same id restarts the timer, so a run of quick selection changes lists
      // the folder only once, 100 ms after the last.
      if (!selectingByProgram_) SetTimer(window_, treeSelectTimer, 100, nullptr);
      return 0;
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
      // Asking for item notifications at prepaint is what makes each item reach the branch below.
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      // Selected items keep the system's highlight colours.
      if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT || (draw->nmcd.uItemState & CDIS_SELECTED) != 0) {
        return CDRF_DODEFAULT;
      }
      auto* item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
      std::array<wchar_t, 260> text{};
      TVITEMW probe{};
      probe.mask = TVIF_STATE | TVIF_TEXT;
      probe.stateMask = TVIS_STATEIMAGEMASK;
      probe.hItem = item;
      probe.pszText = text.data();
      probe.cchTextMax = static_cast<int>(text.size());
      if (!TreeView_GetItem(tree_, &probe)) return CDRF_DODEFAULT;
      // The colour depends on the item's role, its state and its text. The root also uses the root
      // folder's attributes.
      const TreeItemLook look{.root = item == rootItem_,
                              .rootAttributes = rootAttributes_,
                              .folderNode = item == lostFilesItem_ || item == rebuildItem_,
                              .rawFilesNode = item == rawFilesItem_,
                              .state = stateOf(probe),
                              .text = reinterpret_cast<const char16_t*>(text.data())};
      draw->clrText = treeItemColor(look, displayColors(), GetSysColor(COLOR_WINDOWTEXT));
      return CDRF_DODEFAULT;
    }
    default: return 0;
  }
}

}  // namespace orvicel::win32
