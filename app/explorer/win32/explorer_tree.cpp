/*
 * Builds and maintains the explorer's folder tree: the root, the folders found by expanding items
 * on worker threads, three virtual folders, and one item for each RAW file type found. Each item's
 * lParam is an index into treeFolders, which holds the folder to list and its name. Entries are
 * only appended there, so the indices stay valid. An expansion reads the volume on a worker under
 * the results walk lock and posts the children back; treeExpanded inserts them on the window's
 * thread and, on the first expansion, lists the root or the session's saved folder. Selection
 * changes list a folder through a timer, and custom draw colours items by their state image.
 */
#include <mutex>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/entry_color.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "app/explorer/win32/explorer_session.h"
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

// State images of the tree's items; the colours follow them.
constexpr int stateExisting = 0;
constexpr int stateDeleted = 1;
constexpr int stateBroken = 2;
constexpr int stateRecycleBin = 3;
constexpr int stateVirtual = 7;

// Expansion stops adding children at this count, so the rest of a larger folder does not appear in
// the tree.
constexpr std::size_t maxTreeChildren = 100'000;

// Trailing spaces are ignored, so ". " and ".. " count as dot names; an empty or all-space name
// does not.
bool isDotName(std::u16string_view name) {
  const std::size_t end = name.find_last_not_of(u' ');
  const std::u16string_view trimmed = end == std::u16string_view::npos ? name : name.substr(0, end + 1);
  return trimmed == u"." || trimmed == u"..";
}

// The match ignores case for ASCII letters only. A–Z are lowered by adding 32, and the name must
// equal one of the lower-case names in full, so "$RECYCLE.BIN" matches and "RECYCLER " with a
// trailing space does not.
bool isRecycleBinName(std::u16string_view name) {
  for (const std::u16string_view bin : {u"recycled", u"recycler", u"$recycle.bin"}) {
    if (name.size() == bin.size() &&
        std::equal(name.begin(), name.end(), bin.begin(), [](char16_t a, char16_t b) {
          return (a >= u'A' && a <= u'Z' ? a + 32 : a) == b;
        })) {
      return true;
    }
  }
  return false;
}

// The tests run in order. A recycle bin name wins over everything, then an overwritten record is
// broken. NTFS rows go by status: below 100 is broken, exactly 100 is deleted and anything above
// is existing, so status 100 gives stateDeleted. Rows of other families are deleted when they are
// flagged deleted or not allocated.
int stateImageOf(const ScanEntry& record, std::u16string_view name, ListingFamily family) {
  if (isRecycleBinName(name)) return stateRecycleBin;
  if (record.kind == entryKindOverwritten) return stateBroken;
  if (family == ListingFamily::ntfs) {
    if (record.status < 100) return stateBroken;
    return record.status == 100 ? stateDeleted : stateExisting;
  }
  return record.deleted != 0 || record.allocated == 0 ? stateDeleted : stateExisting;
}

COLORREF colorOfState(int state, std::u16string_view text) {
  const DisplayColors& colors = displayColors();
  // A name starting with '$' takes the special colour whatever its state. The recycle bin and
  // virtual states fall through to the existing colour.
  if (!text.empty() && text.front() == u'$') return colors[DisplayColor::special];
  switch (state) {
    case stateDeleted: return colors[DisplayColor::deleted];
    case stateBroken: return colors[DisplayColor::overwritten];
    default: return colors[DisplayColor::existing];
  }
}

}  // namespace

void ExplorerSession::setupTree() {
  if (uiResources().systemLists.small != nullptr) TreeView_SetImageList(tree, uiResources().systemLists.small, TVSIL_NORMAL);
  const std::uint32_t root = rootFolderReference(setup.volume);
  // Paths start from the setup's drive letter, or from 'X' when the setup names none.
  rootPath = ExplorerPath::root(setup.driveLetter != 0 ? setup.driveLetter : u'X');
  lostFilesPath = rootPath;
  lostFilesPath.appendFolder(uiStrings.szLostFiles.data());
  rebuildPath = rootPath;
  rebuildPath.appendFolder(uiStrings.szRebuild.data());
  path = rootPath;
  chain = FolderChain::rootOnly(root);
  // The root carries no record; its folder is listed by reference alone.
  rootItem = insertTreeFolder(TVI_ROOT, {.folder = {.reference = root, .record = std::nullopt}, .name = setup.rootName}, stateExisting);
  // Selecting the root starts the selection timer, but showTreeFolder lists nothing until
  // treeReady is set. The first listing follows the expansion started next.
  TreeView_SelectItem(tree, rootItem);
  expandTreeItem(rootItem);
}

namespace {

// How an item is put into the tree.
struct TreeInsertion {
  HTREEITEM after = TVI_SORT;
  int stateImage = stateExisting;
  bool mayHaveChildren = true;
  int image = 0;
  int selectedImage = 0;
};

// The item's lParam holds folderIndex, the position in treeFolders. cChildren 1 shows an expand
// button before any child is known.
HTREEITEM insertTreeItem(HWND tree, HTREEITEM parent, std::size_t folderIndex, const std::u16string& text,
                         const TreeInsertion& look) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = look.after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<LPWSTR>(asWide(text.c_str()));
  insert.item.lParam = static_cast<LPARAM>(folderIndex);
  insert.item.state = INDEXTOSTATEIMAGEMASK(look.stateImage);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  insert.item.cChildren = look.mayHaveChildren ? 1 : 0;
  insert.item.iImage = look.image;
  insert.item.iSelectedImage = look.selectedImage;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void setTreeItemText(HWND tree, HTREEITEM item, const std::u16string& text) {
  if (item == nullptr) return;
  TVITEMW change{};
  change.mask = TVIF_TEXT;
  change.hItem = item;
  change.pszText = const_cast<LPWSTR>(asWide(text.c_str()));
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

// What the RAW folders of one extension are listed by.
std::uint32_t rawFilesOfExtensionReference(ListingFamily family) {
  // The RAW folders of every extension share this one reference; the extension tells them apart.
  return family == ListingFamily::ntfs ? ntfsRawFilesOfExtensionFolderRef
                                       : static_cast<std::uint32_t>(VirtualFolderId::rawFilesOfExtension);
}

void setTreeItemChildren(HWND tree, HTREEITEM item, bool hasChildren) {
  TVITEMW change{};
  change.mask = TVIF_CHILDREN;
  change.hItem = item;
  change.cChildren = hasChildren ? 1 : 0;
  TreeView_SetItem(tree, &change);
}

}  // namespace

// The folder is appended to treeFolders before its item is made, so treeFolders.size() - 1 is its
// index. Virtual items go first and the rest are sorted by name. Broken and virtual folders get no
// expand button.
HTREEITEM ExplorerSession::insertTreeFolder(HTREEITEM parent, TreeFolder folder, int stateImage, bool hasSubfolders) {
  const std::u16string text = folder.name;
  treeFolders.push_back(std::move(folder));
  // Children are found when the item is expanded; a broken folder has none.
  const TreeInsertion look{.after = stateImage == stateVirtual ? TVI_FIRST : TVI_SORT,
                          .stateImage = stateImage,
                          .mayHaveChildren = hasSubfolders && stateImage != stateBroken && stateImage != stateVirtual,
                          .image = shellIconIndex(u"FOLDER", FILE_ATTRIBUTE_DIRECTORY),
                          .selectedImage = shellOpenIconIndex(u"FOLDER", FILE_ATTRIBUTE_DIRECTORY)};
  return insertTreeItem(tree, parent, treeFolders.size() - 1, text, look);
}

void ExplorerSession::expandTreeItem(HTREEITEM item) {
  TVITEMW probe{};
  probe.mask = TVIF_PARAM | TVIF_STATE;
  probe.stateMask = TVIS_STATEIMAGEMASK;
  probe.hItem = item;
  // An item whose index falls outside treeFolders is ignored. A broken folder is refused with a
  // beep, and no worker starts.
  if (!TreeView_GetItem(tree, &probe) || static_cast<std::size_t>(probe.lParam) >= treeFolders.size()) return;
  // The state image index sits in bits 12 and up: INDEXTOSTATEIMAGEMASK(2) is 0x2000, which reads
  // back as 2, stateBroken.
  if (((probe.state & TVIS_STATEIMAGEMASK) >> 12) == stateBroken) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  const FolderToList folder = treeFolders[static_cast<std::size_t>(probe.lParam)].folder;
  // Counted before the worker starts. The progress stays shown until treeExpanded brings the count
  // back to zero, and a failed start undoes both.
  ++expansionsRunning;
  ShowWindow(treeProgress, SW_SHOW);
  const HWND target = window;
  const bool started = workers.start([this, target, item, folder] {
    auto expansion = std::make_unique<TreeExpansion>();
    expansion->item = item;
    // The lock is held until the lambda returns, covering both the folder walk and every child's
    // subfolder check.
    const std::lock_guard guard(setup.exploration.lists.resultsWalkLock);
    if (const std::unique_ptr<NamedFolderEnumeration> entries = openFolderEnumeration(explored, folder, {})) {
      // The enumeration starts on its first record, so that record is read before advance.
      // continue inside this do-while still goes through the condition, so the walk still
      // advances.
      do {
        const ScanEntry& record = entries->record();
        const std::u16string_view name = entries->name();
        // Skipped: non-folders, volume labels, records of the dot kinds or later, and dot names.
        if ((record.attribute & attributeFolder) == 0 || (record.attribute & attributeVolumeLabel) != 0 ||
            record.kind >= entryKindDotRecord || isDotName(name)) {
          continue;
        }
        expansion->children.push_back(
            {.folder = {.folder = {.reference = rowFolderReference(record), .record = record}, .name = std::u16string(name)},
             .stateImage = stateImageOf(record, name, family),
             .hasSubfolders = false});
      } while (expansion->children.size() < maxTreeChildren && !setup.exploration.control.abortAll.load() &&
               entries->advance());
    }
    // Each child's own folder is read once the parent's walk has ended,
    // never in the middle of it.
    for (TreeExpansion::Child& child : expansion->children) {
      // An abort leaves the remaining children marked as having no subfolders.
      if (setup.exploration.control.abortAll.load()) break;
      // A broken child is never opened, and it keeps no expand button either way.
      child.hasSubfolders = child.stateImage != stateBroken && folderHasSubfolders(explored, child.folder.folder);
    }
    // Ownership passes to the window only when the post succeeds; otherwise the unique_ptr frees
    // the expansion here.
    if (PostMessageW(target, msgTreeExpanded, 0, reinterpret_cast<LPARAM>(expansion.get()))) expansion.release();
  });
  if (!started) {
    --expansionsRunning;
    ShowWindow(treeProgress, SW_HIDE);
  }
}

void ExplorerSession::treeExpanded(TreeExpansion* expansionIn) {
  // Takes back the pointer the worker released, so it is freed on every return path.
  const std::unique_ptr<TreeExpansion> expansion(expansionIn);
  // The guard keeps the count from going below zero.
  if (expansionsRunning > 0) --expansionsRunning;
  if (expansionsRunning == 0) ShowWindow(treeProgress, SW_HIDE);
  if (!expansion) return;
  for (TreeExpansion::Child& child : expansion->children) {
    // Each child's record is remembered by reference for the history, favourites and Up. A child
    // without a record stores an empty ScanEntry.
    folderRecords[child.folder.folder.reference] = child.folder.folder.record.value_or(ScanEntry{});
    insertTreeFolder(expansion->item, std::move(child.folder), child.stateImage, child.hasSubfolders);
  }
  // The virtual folders are added under the root once, on its first expansion, after the root's
  // own children. Because they are inserted with TVI_FIRST, they end up above those children.
  if (expansion->item == rootItem && lostFilesItem == nullptr) insertVirtualTreeItems();
  // A folder with no subfolders loses its expand button.
  if (TreeView_GetChild(tree, expansion->item) == nullptr) setTreeItemChildren(tree, expansion->item, false);
  TreeView_Expand(tree, expansion->item, TVE_EXPAND);
  if (!treeReady) {
    // The first expansion ends: the root's folder is listed.
    treeReady = true;
    // A loaded session's saved folder takes the root's place; otherwise the expanded item, which
    // is the root, is listed.
    if (!openSavedFolder()) showTreeFolder(expansion->item);
  }
}

void ExplorerSession::insertVirtualTreeItems() {
  const bool ntfs = family == ListingFamily::ntfs;
  const auto reference = [ntfs](VirtualFolder folder) -> std::uint32_t {
    switch (folder) {
      case VirtualFolder::lostFiles:
        return ntfs ? ntfsLostFilesFolderRef : static_cast<std::uint32_t>(VirtualFolderId::lostFiles);
      case VirtualFolder::rebuild: return ntfs ? ntfsRebuildFolderRef : static_cast<std::uint32_t>(VirtualFolderId::rebuild);
      case VirtualFolder::rawFiles:
        return ntfs ? ntfsRawFilesFolderRef : static_cast<std::uint32_t>(VirtualFolderId::rawFiles);
    }
    return 0;
  };
  // Inserted first, so the last one inserted stands on top.
  rawFilesItem = insertTreeFolder(rootItem,
                                  {.folder = {.reference = reference(VirtualFolder::rawFiles),
                                              .record = virtualFolderRow(VirtualFolder::rawFiles, family)},
                                   .name = uiStrings.szRAWFiles.data()},
                                  stateVirtual);
  rebuildItem = insertTreeFolder(rootItem,
                                 {.folder = {.reference = reference(VirtualFolder::rebuild),
                                             .record = virtualFolderRow(VirtualFolder::rebuild, family)},
                                  .name = uiStrings.szRebuild.data()},
                                 stateVirtual);
  lostFilesItem = insertTreeFolder(rootItem,
                                   {.folder = {.reference = reference(VirtualFolder::lostFiles),
                                               .record = virtualFolderRow(VirtualFolder::lostFiles, family)},
                                    .name = uiStrings.szLostFiles.data()},
                                   stateVirtual);
  // The labels get their counts straight away.
  updateVirtualTreeCounts();
}

void ExplorerSession::updateVirtualTreeCounts() {
  const ScanControl& control = setup.exploration.control;
  // Each item is relabelled only once it exists, which is after the root's first expansion.
  if (lostFilesItem != nullptr) {
    setTreeItemText(tree, lostFilesItem, resultsItemText(uiStrings.szLostFiles.data(), control.lostCount.load()));
  }
  if (rawFilesItem != nullptr) {
    setTreeItemText(tree, rawFilesItem, resultsItemText(uiStrings.szRAWFiles.data(), rawFileCount()));
    updateRawTypeItems();
  }
}

void ExplorerSession::updateRawTypeItems() {
  std::vector<RawTypeIndex> firstFound;
  {
    ResultLists& lists = setup.exploration.lists;
    // countNewRecords reads the raw list under its lock and returns the types that appeared for
    // the first time. The tree work is done after the lock is released.
    const std::lock_guard guard(lists.rawListLock);
    firstFound = rawTypes.countNewRecords(lists.rawList);
  }
  const std::uint32_t reference = rawFilesOfExtensionReference(family);
  for (const RawTypeIndex index : firstFound) {
    const RawFileType* type = findRawType(index);
    // An unknown type, or a type whose item already exists, gets no new item.
    if (type == nullptr || rawTypeItems[index].item != nullptr) continue;
    const std::u16string label(type->label.wide());
    // Every RAW type item shares the one RAW reference and has no record; rawExtensionOfItem finds
    // its extension from the item handle.
    treeFolders.push_back({.folder = {.reference = reference, .record = std::nullopt}, .name = label});
    // A file of the type gives the item its icons.
    const std::u16string sample = u"x" + std::u16string(type->extension.wide());
    // Inserted under the RAW Files item in sorted order and without an expand button; its icon
    // indices come from the sample name.
    rawTypeItems[index].item =
        insertTreeItem(tree, rawFilesItem, treeFolders.size() - 1, label,
                       {.stateImage = stateVirtual,
                        .mayHaveChildren = false,
                        .image = shellIconIndex(sample, FILE_ATTRIBUTE_NORMAL),
                        .selectedImage = shellOpenIconIndex(sample, FILE_ATTRIBUTE_NORMAL)});
    // The RAW Files item was inserted without an expand button, and the first type found under it
    // gives it one.
    setTreeItemChildren(tree, rawFilesItem, true);
  }
  // Then every item whose type count differs from the count last shown is relabelled. Unchanged
  // counts send nothing to the tree.
  for (std::size_t index = 0; index < rawTypeItems.size(); ++index) {
    RawTypeItem& shown = rawTypeItems[index];
    const std::uint64_t count = rawTypes.count(static_cast<RawTypeIndex>(index));
    if (shown.item == nullptr || count == shown.countShown) continue;
    shown.countShown = count;
    const RawFileType* type = findRawType(static_cast<std::uint32_t>(index));
    setTreeItemText(tree, shown.item, resultsItemText(std::u16string(type->label.wide()), count));
  }
}

// Only the shared RAW reference has an extension. For it, the label is the text between the end of
// the parent's path text and the path's last character: a parent text of 10 characters and a path
// text of 15 give the 4 characters starting at position 10. The label is matched against the types
// that have an item, and no match gives an empty view.
std::u16string_view ExplorerSession::rawExtensionAt(std::uint32_t reference, const ExplorerPath& at) const {
  if (reference != rawFilesOfExtensionReference(family)) return {};
  // The path ends in the type's label, as its tree item put it there.
  const std::u16string_view text = at.text();
  const std::u16string_view parent = at.parent().text();
  // A path no more than one character longer than its parent holds no label.
  if (text.size() <= parent.size() + 1) return {};
  const std::u16string_view label = text.substr(parent.size(), text.size() - parent.size() - 1);
  for (std::size_t index = 0; index < rawTypeItems.size(); ++index) {
    const RawFileType* type = findRawType(static_cast<std::uint32_t>(index));
    if (rawTypeItems[index].item != nullptr && type != nullptr && type->label.wide() == label) return type->extensionW();
  }
  return {};
}

std::u16string_view ExplorerSession::rawExtensionOfItem(HTREEITEM item) const {
  if (item == nullptr) return {};
  // A linear search by item handle; an item that is not a RAW type item gives an empty view.
  for (std::size_t index = 0; index < rawTypeItems.size(); ++index) {
    if (rawTypeItems[index].item != item) continue;
    const RawFileType* type = findRawType(static_cast<std::uint32_t>(index));
    return type == nullptr ? std::u16string_view{} : type->extensionW();
  }
  return {};
}

std::uint64_t ExplorerSession::rawFileCount() const {
  ResultLists& lists = setup.exploration.lists;
  const std::lock_guard guard(lists.rawListLock);
  // length counts bytes, so the number of rows is length divided by the entry size; the bytes of 3
  // entries give 3.
  return lists.rawList.length / sizeof(ScanEntry);
}

std::uint64_t ExplorerSession::scanFindCount() const {
  // Lost files plus RAW files. The raw count takes the raw list lock, and the lost count is an
  // atomic read.
  return setup.exploration.control.lostCount.load() + rawFileCount();
}

void ExplorerSession::showTreeFolder(HTREEITEM item) {
  // Nothing is listed before the first expansion has ended, nor for a null item.
  if (!treeReady || item == nullptr) return;
  TVITEMW probe{};
  probe.mask = TVIF_PARAM | TVIF_STATE;
  probe.stateMask = TVIS_STATEIMAGEMASK;
  probe.hItem = item;
  if (!TreeView_GetItem(tree, &probe) || static_cast<std::size_t>(probe.lParam) >= treeFolders.size()) return;
  FolderToList folder = treeFolders[static_cast<std::size_t>(probe.lParam)].folder;
  // A broken folder is listed through the special broken reference with no record.
  if (((probe.state & TVIS_STATEIMAGEMASK) >> 12) == stateBroken) folder = {.reference = brokenFolderReference, .record = std::nullopt};
  // The RAW folders of the several extensions share one reference.
  const std::u16string_view rawExtension = rawExtensionOfItem(item);
  // A folder already listed with the same extension is not started again. The broken folder is the
  // exception and is listed anew each time.
  if (currentListing() && folder.reference == currentFolder.reference && rawExtension == listedRawExtension &&
      folder.reference != brokenFolderReference) {
    return;
  }
  // Path and chain from the root down to the item.
  std::vector<HTREEITEM> line;
  // The line runs from the item up towards the top, holding at most folderChainCapacity items.
  for (HTREEITEM at = item; at != nullptr && line.size() < folderChainCapacity; at = TreeView_GetParent(tree, at)) {
    line.push_back(at);
  }
  ExplorerPath itemPath = rootPath;
  std::vector<std::uint32_t> references;
  // Walked back from the top, every item adds its reference to the chain and, except for the root,
  // its name to the path. An item outside treeFolders, or a name the path refuses, aborts without
  // listing.
  for (auto at = line.rbegin(); at != line.rend(); ++at) {
    TVITEMW step{};
    step.mask = TVIF_PARAM;
    step.hItem = *at;
    if (!TreeView_GetItem(tree, &step) || static_cast<std::size_t>(step.lParam) >= treeFolders.size()) return;
    const TreeFolder& known = treeFolders[static_cast<std::size_t>(step.lParam)];
    references.push_back(known.folder.reference);
    if (*at != rootItem && !itemPath.appendFolder(known.name)) return;
  }
  path = itemPath;
  chain = FolderChain::fromReferences(references);
  fromTree = true;
  keepHistory = false;
  startListing(folder, false, rawExtension);
}

void ExplorerSession::selectTreeItem(HTREEITEM item) {
  if (item == nullptr) return;
  // Selecting the item that is already selected sends no change notification, so it is listed
  // directly.
  if (item == TreeView_GetSelection(tree)) {
    showTreeFolder(item);
    return;
  }
  // The selection change lists the item's folder.
  TreeView_SelectItem(tree, item);
}

void ExplorerSession::selectTreeByChain() {
  // Only the items the tree already holds are selected: the tree grows as
  // the user expands it.
  HTREEITEM at = rootItem;
  const std::span<const std::uint32_t> references = chain.references();
  // Index 0 of the chain is the root itself. Each further reference is looked for among the
  // children of the item reached so far, and the walk stops at the first one not in the tree.
  for (std::size_t i = 1; i < references.size() && at != nullptr; ++i) {
    HTREEITEM next = nullptr;
    for (HTREEITEM child = TreeView_GetChild(tree, at); child != nullptr; child = TreeView_GetNextSibling(tree, child)) {
      TVITEMW probe{};
      probe.mask = TVIF_PARAM;
      probe.hItem = child;
      if (TreeView_GetItem(tree, &probe) && static_cast<std::size_t>(probe.lParam) < treeFolders.size() &&
          treeFolders[static_cast<std::size_t>(probe.lParam)].folder.reference == references[i]) {
        next = child;
        break;
      }
    }
    if (next == nullptr) break;
    at = next;
  }
  if (at != nullptr && at != TreeView_GetSelection(tree)) {
    // The flag keeps TVN_SELCHANGED from setting the list timer, so the selection follows the list
    // without listing the folder again.
    selectingByProgram = true;
    TreeView_SelectItem(tree, at);
    selectingByProgram = false;
  }
}

LRESULT ExplorerSession::treeNotify(NMHDR* header) {
  switch (header->code) {
    case TVN_ITEMEXPANDINGW: {
      auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      // Only an item with no children yet is read, and only while no expansion runs; otherwise the
      // control expands what it already holds.
      if (change->action == TVE_EXPAND && TreeView_GetChild(tree, change->itemNew.hItem) == nullptr &&
          expansionsRunning == 0) {
        expandTreeItem(change->itemNew.hItem);
      }
      return 0;
    }
    case TVN_SELCHANGEDW:
      // The listing waits 100 ms on the timer. Setting the same timer again restarts it, so moving
      // quickly through the tree lists only where the selection stops.
      if (!selectingByProgram) SetTimer(window, treeSelectTimer, 100, nullptr);
      return 0;
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
      // Item notifications are asked for at prepaint, and selected items keep the system colours.
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT || (draw->nmcd.uItemState & CDIS_SELECTED) != 0) {
        return CDRF_DODEFAULT;
      }
      auto* item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
      // Lost files and rebuild share one colour, RAW files has its own, and the root keeps the
      // default. Other items are coloured by their state image and by a leading '$' in their name.
      if (item == lostFilesItem || item == rebuildItem) {
        draw->clrText = folderNodeColor;
      } else if (item == rawFilesItem) {
        draw->clrText = rawFilesNodeColor;
      } else if (item != rootItem) {
        // The text is read into 260 characters; only its first character matters for the colour.
        std::array<wchar_t, 260> text{};
        TVITEMW probe{};
        probe.mask = TVIF_STATE | TVIF_TEXT;
        probe.stateMask = TVIS_STATEIMAGEMASK;
        probe.hItem = item;
        probe.pszText = text.data();
        probe.cchTextMax = static_cast<int>(text.size());
        if (TreeView_GetItem(tree, &probe)) {
          draw->clrText = colorOfState(static_cast<int>((probe.state & TVIS_STATEIMAGEMASK) >> 12),
                                       reinterpret_cast<const char16_t*>(text.data()));
        }
      }
      return CDRF_DODEFAULT;
    }
    default: return 0;
  }
}

}  // namespace orvicel::win32
