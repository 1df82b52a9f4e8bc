/*
 * Walks the explorer tree's items depth-first from a given item, setting the expand mark on each
 * folder whose record now lists a sub-folder, and collecting each walked item's folder reference.
 * It then lists the folder behind the parent of the first walked item and inserts under that
 * parent each sub-folder whose reference was not collected. forEachSubfolder drives both steps: it
 * opens a listing, passes each non-dot folder record to a visitor, and closes the listing when the
 * visitor returns false or the listing ends.
 */
#include "filesystems/ntfs/folders/folder_tree_fill.h"

#include <set>
#include <utility>
#include <vector>

#include "core/activity_table.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_paths.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// The tree is the explorer's: deeper than this it is not walked.
constexpr int maxTreeDepth = 256;

bool isSubfolder(const ScanEntry& record) {
  return record.kind != entryKindDotRecord && isNtfsFolder(record);
}

// Calls visit(record, name) for every folder the folder lists, until it
// returns false.
template <typename Visit>
void forEachSubfolder(NtfsFolderIndex& folders, const ScanEntry& folder, Visit&& visit) {
  // The find calls fill record and index in place, so the first match is already in record when
  // ntfsFindFirst returns.
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  auto handle = ntfsFindFirst(folders, folder, record, index, count, noDisplayFilter, {}, false);
  if (!handle) return;
  handle->list.noFilter = 1;
  do {
    if (isSubfolder(record) && !visit(record, handle->currentName)) break;
  } while (ntfsFindNext(*handle, record, index) == FindNext::found);
  ntfsCloseDir(std::move(handle));
}

struct Collected {
  std::vector<std::pair<NtfsFolderRef, FolderTreeItem>> items;
};

void walkItems(NtfsFolderIndex& folders, FolderTree& tree, FolderTreeItem item, int depth, Collected& collected) {
  // The depth cap stops both the sibling loop and the recursion, so items 256 levels down are
  // neither marked nor collected.
  for (; item != 0 && depth < maxTreeDepth; item = tree.nextSibling(item)) {
    if (tree.isSpecial(item)) continue;
    const NtfsFolderRef ref = tree.folderRef(item);
    // An item that is already marked is not listed again, which saves one folder listing per
    // marked item.
    if (!tree.hasChildrenMark(item)) {
      const auto folder = ntfsFolderRecord(folders, ref);
      if (folder && ntfsFolderHasSubfolders(folders, *folder)) tree.setHasChildrenMark(item);
    }
    collected.items.emplace_back(ref, item);
    walkItems(folders, tree, tree.firstChild(item), depth + 1, collected);
  }
}

}  // namespace

bool ntfsFolderHasSubfolders(NtfsFolderIndex& folders, const ScanEntry& folder) {
  bool found = false;
  forEachSubfolder(folders, folder, [&](const ScanEntry&, std::u16string_view) {
    found = true;
    return false;
  });
  return found;
}

void fillFolderTree(NtfsFolderIndex& folders, FolderTree& tree, FolderTreeItem first) {
  const ActivityScope activity{ActivityId::fillFolderTree};
  Collected collected;
  walkItems(folders, tree, first, 0, collected);
  FolderTreeItem target = tree.rootItem();
  NtfsFolderRef folderRef = ntfsRootFolderRef;
  if (!collected.items.empty()) {
    // The parent of the first collected item is the folder the missing ones go under, and the
    // tree's root item maps to the NTFS root reference.
    target = tree.parent(collected.items.front().second);
    if (target == 0) return;
    folderRef = target == tree.rootItem() ? ntfsRootFolderRef : tree.folderRef(target);
  }
  if (target == 0) return;
  const auto folder = ntfsFolderRecord(folders, folderRef);
  if (!folder) return;
  std::set<NtfsFolderRef> shown;
  // Every collected item counts as shown, deep ones included, and each is matched against a listed
  // record's source offset.
  for (const auto& [ref, item] : collected.items) shown.insert(ref);
  forEachSubfolder(folders, *folder, [&](const ScanEntry& record, std::u16string_view name) {
    if (!shown.count(ntfsSourceOffset(record))) tree.insertFolder(target, record, name);
    return true;
  });
}

}  // namespace orvicel
