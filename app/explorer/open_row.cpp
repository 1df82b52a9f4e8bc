#include "app/explorer/open_row.h"

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

namespace {

bool isFolder(const ScanEntry& record) { return (record.attribute & attributeFolder) != 0; }

// The tree item an NTFS record stands for, if it is a virtual folder's.
std::optional<TreeItem> ntfsVirtualItem(const ScanEntry& record) {
  switch (record.mftRecord.get()) {
    case ntfsLostFilesRecord: return TreeItem::lostFiles;
    case ntfsRebuildRecord: return TreeItem::rebuild;
    case ntfsRawFilesRecord: return TreeItem::rawFiles;
    default: return std::nullopt;
  }
}

// The tree item a folder reference stands for, if it is a virtual folder's.
std::optional<TreeItem> virtualItemOf(std::uint32_t reference, ListingFamily family) {
  if (family == ListingFamily::ntfs) {
    switch (reference) {
      case ntfsLostFilesFolderRef: return TreeItem::lostFiles;
      case ntfsRebuildFolderRef: return TreeItem::rebuild;
      case ntfsRawFilesFolderRef: return TreeItem::rawFiles;
      default: return std::nullopt;
    }
  }
  switch (static_cast<VirtualFolderId>(reference)) {
    case VirtualFolderId::lostFiles: return TreeItem::lostFiles;
    case VirtualFolderId::rebuild: return TreeItem::rebuild;
    case VirtualFolderId::rawFiles: return TreeItem::rawFiles;
    default: return std::nullopt;
  }
}

OpenDecision selectItem(TreeItem item, const OpenContext& context, ListingFamily family) {
  OpenDecision decision;
  decision.action = OpenAction::selectTreeItem;
  decision.treeItem = item;
  decision.location = treeItemLocation(item, context, family);
  return decision;
}

OpenDecision goUp(const ScanEntry& record, std::uint32_t reference, const OpenContext& context,
                  ListingFamily family) {
  ExplorerLocation location = context.current;
  location.path.cutToParent();
  location.chain.pop();
  if (location.chain.size() <= 1) return selectItem(TreeItem::root, context, family);
  if (const auto item = virtualItemOf(*location.chain.last(), family); item && location.chain.size() == 2) {
    return selectItem(*item, context, family);
  }
  OpenDecision decision;
  decision.action = OpenAction::list;
  decision.location = location;
  decision.folder = {reference, family == ListingFamily::fat ? std::nullopt : std::optional{record}};
  // FAT folders are named by their cluster alone: the chain knows it even
  // where the ".." on disk does not.
  if (family == ListingFamily::fat) decision.folder.reference = *location.chain.last();
  return decision;
}

}  // namespace

ExplorerLocation treeItemLocation(TreeItem item, const OpenContext& context, ListingFamily family) {
  ExplorerLocation location{context.rootPath, FolderChain::rootOnly(context.rootReference)};
  if (item == TreeItem::root) return location;
  const VirtualFolder folder = item == TreeItem::lostFiles ? VirtualFolder::lostFiles
                               : item == TreeItem::rebuild ? VirtualFolder::rebuild
                                                           : VirtualFolder::rawFiles;
  const std::u16string& text = item == TreeItem::lostFiles ? context.texts.lostFiles
                               : item == TreeItem::rebuild ? context.texts.rebuild
                                                           : context.texts.rawFiles;
  location.path.appendFolder(text);
  location.chain.push(rowFolderReference(virtualFolderRow(folder, family)));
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
  const ListingFamily family = listing.family();
  const std::uint32_t reference = rowFolderReference(record);
  if (record.kind == entryKindDotRecord) return goUp(record, reference, context, family);
  const auto item = family == ListingFamily::ntfs ? ntfsVirtualItem(record) : virtualItemOf(reference, family);
  if (item) {
    return selectItem(*item, context, family);
  }
  ExplorerLocation location = context.current;
  if (!location.path.appendFolder(listing.name(static_cast<std::size_t>(row))) || !location.chain.push(reference)) {
    decision.action = OpenAction::tooDeep;
    return decision;
  }
  decision.action = OpenAction::list;
  decision.location = location;
  // An overwritten folder cannot be read: it lists as the broken folder.
  const bool broken = family != ListingFamily::ntfs && record.kind == entryKindOverwritten;
  decision.folder = {broken ? brokenFolderReference : reference,
                     family == ListingFamily::fat ? std::nullopt : std::optional{record}};
  return decision;
}

}  // namespace orvicel
