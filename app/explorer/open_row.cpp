#include "app/explorer/open_row.h"

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

// The tree item of a virtual folder; the RAW files of one extension are
// reached through the RAW files item, not an item of their own.
std::optional<TreeItem> treeItemOf(std::optional<VirtualFolderId> folder) {
  if (!folder) return std::nullopt;
  switch (*folder) {
    case VirtualFolderId::lostFiles: return TreeItem::lostFiles;
    case VirtualFolderId::rebuild: return TreeItem::rebuild;
    case VirtualFolderId::rawFiles: return TreeItem::rawFiles;
    case VirtualFolderId::rawFilesOfExtension: return std::nullopt;
  }
  return std::nullopt;
}

OpenDecision selectItem(TreeItem item, const OpenContext& context, const ListingRules& rules) {
  OpenDecision decision;
  decision.action = OpenAction::selectTreeItem;
  decision.treeItem = item;
  decision.location = treeItemLocation(item, context, rules);
  return decision;
}

OpenDecision goUp(const ScanEntry& record, std::uint32_t reference, const OpenContext& context,
                  const ListingRules& rules) {
  ExplorerLocation location = context.current;
  location.path.cutToParent();
  location.chain.pop();
  if (location.chain.size() <= 1) return selectItem(TreeItem::root, context, rules);
  if (const auto item = treeItemOf(rules.virtualFolderOf(*location.chain.last()));
      item && location.chain.size() == 2) {
    return selectItem(*item, context, rules);
  }
  OpenDecision decision;
  decision.action = OpenAction::list;
  decision.location = location;
  if (rules.opensFoldersByRecord()) {
    decision.folder = {reference, record};
  } else {
    // A folder named by its reference alone: the chain knows it even where
    // the ".." on disk does not.
    decision.folder = {*location.chain.last(), std::nullopt};
  }
  return decision;
}

TreeItem treeItemUnder(std::optional<VirtualFolderId> under) {
  if (!under) return TreeItem::root;
  switch (*under) {
    case VirtualFolderId::lostFiles: return TreeItem::lostFiles;
    case VirtualFolderId::rebuild: return TreeItem::rebuild;
    case VirtualFolderId::rawFiles:
    case VirtualFolderId::rawFilesOfExtension: return TreeItem::rawFiles;
  }
  return TreeItem::root;
}

// The location of a folder place; none when its path or chain has no room.
std::optional<ExplorerLocation> locationOf(const FolderPlace& place, const OpenContext& context,
                                           const ListingRules& rules) {
  ExplorerLocation location = treeItemLocation(treeItemUnder(place.under), context, rules);
  for (const PlacedFolder& folder : place.folders) {
    if (!location.path.appendFolder(folder.name) || !location.chain.push(folder.reference)) return std::nullopt;
  }
  return location;
}

}  // namespace

ExplorerLocation treeItemLocation(TreeItem item, const OpenContext& context, const ListingRules& rules) {
  ExplorerLocation location{context.rootPath, FolderChain::rootOnly(context.rootReference)};
  if (item == TreeItem::root) return location;
  const VirtualFolder folder = item == TreeItem::lostFiles ? VirtualFolder::lostFiles
                               : item == TreeItem::rebuild ? VirtualFolder::rebuild
                                                           : VirtualFolder::rawFiles;
  const std::u16string& text = item == TreeItem::lostFiles ? context.texts.lostFiles
                               : item == TreeItem::rebuild ? context.texts.rebuild
                                                           : context.texts.rawFiles;
  location.path.appendFolder(text);
  location.chain.push(rules.virtualFolderReference(virtualFolderId(folder)));
  return location;
}

OpenDecision openRow(const Listing& listing, std::int64_t row, const OpenContext& context) {
  OpenDecision decision;
  if (row < 0 || static_cast<std::uint64_t>(row) >= listing.size()) return decision;
  const ScanEntry& record = listing.record(static_cast<std::size_t>(row));
  if (!isFolder(record)) {
    decision.action = OpenAction::recover;
    return decision;
  }
  if (context.listingRunning) return decision;
  const ListingRules& rules = listing.rules();
  const std::uint32_t reference = rowFolderReference(record);
  if (record.kind == entryKindDotRecord) return goUp(record, reference, context, rules);
  if (const auto item = treeItemOf(rules.virtualFolderOfRow(record))) return selectItem(*item, context, rules);
  // An overwritten folder cannot be read. Entered from its parent it lists as
  // the broken folder, whose ".." leads back; among the hits the user is told
  // instead, as there is no parent listing to go back to.
  const bool broken = rules.hasBrokenFolders() && record.kind == entryKindOverwritten;
  if (broken && context.foundIn) {
    decision.action = OpenAction::brokenHit;
    return decision;
  }
  std::optional<ExplorerLocation> location =
      context.foundIn ? locationOf(*context.foundIn, context, rules) : std::optional{context.current};
  if (!location || !location->path.appendFolder(listing.name(static_cast<std::size_t>(row))) ||
      !location->chain.push(reference)) {
    decision.action = OpenAction::tooDeep;
    return decision;
  }
  decision.action = OpenAction::list;
  decision.location = *location;
  decision.folder = {broken ? brokenFolderReference : reference,
                     rules.opensFoldersByRecord() ? std::optional{record} : std::nullopt};
  return decision;
}

}  // namespace orvicel
