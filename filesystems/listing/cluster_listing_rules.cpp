/*
 * Answers the listing's questions for FAT and exFAT: how a row or tree node looks, which entries
 * and folders are shown, and how virtual folders and parent rows are carried in a record's
 * first-cluster field.
 */
#include "filesystems/listing/cluster_listing_rules.h"

#include "filesystems/listing/made_rows.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

// "." and ".." as FAT keeps them on disk (an 8.3 name may keep its blanks).
bool isDiskDotName(std::u16string_view name) {
  // Trailing blanks are trimmed so that a padded "." or ".." still matches; an all-blank or empty
  // name matches neither.
  const std::size_t end = name.find_last_not_of(u' ');
  const std::u16string_view trimmed = end == std::u16string_view::npos ? name : name.substr(0, end + 1);
  return trimmed == u"." || trimmed == u"..";
}

}  // namespace

EntryLook ClusterListingRules::rowLook(const ScanEntry& record, std::u16string_view) const {
  if (record.kind == entryKindOverwritten || record.kind == entryKindLikelyOverwritten) {
    // Overwritten finds seen through the MFT free-space view show as deleted.
    if (record.status == entryStatusMftFreeSpaceView) return EntryLook::deleted;
    return record.kind == entryKindOverwritten ? EntryLook::overwritten : EntryLook::notDetected;
  }
  // Unlike treeLook, which takes any nonzero deleted flag, only the value 1 counts here.
  const bool deleted = record.deleted == 1 || record.allocated == 0;
  return deleted ? EntryLook::deleted : EntryLook::existing;
}

EntryLook ClusterListingRules::treeLook(const ScanEntry& record) const {
  // Likely-overwritten entries appear in the tree by their deleted and allocated flags, not as not
  // detected.
  if (record.kind == entryKindOverwritten) return EntryLook::overwritten;
  return record.deleted != 0 || record.allocated == 0 ? EntryLook::deleted : EntryLook::existing;
}

bool ClusterListingRules::listsEntry(const ScanEntry&, std::u16string_view name) const { return !isDiskDotName(name); }

bool ClusterListingRules::keepsTreeFolder(const ScanEntry& record, std::u16string_view name) const {
  // A deleted folder whose name was lost entirely and that holds nothing
  // leads nowhere.
  const bool lostName = record.deleted != 0 && name == u"?" && record.size.get() == 0;
  return (record.attribute & attributeVolumeLabel) == 0 && !lostName;
}

std::uint32_t ClusterListingRules::virtualFolderReference(VirtualFolderId folder) const {
  return static_cast<std::uint32_t>(folder);
}

std::optional<VirtualFolderId> ClusterListingRules::virtualFolderOf(std::uint32_t reference) const {
  // Only a value equal to one of the four virtual folder ids maps back; any other value gives
  // nullopt.
  switch (static_cast<VirtualFolderId>(reference)) {
    case VirtualFolderId::lostFiles:
    case VirtualFolderId::rebuild:
    case VirtualFolderId::rawFiles:
    case VirtualFolderId::rawFilesOfExtension: return static_cast<VirtualFolderId>(reference);
  }
  return std::nullopt;
}

std::optional<VirtualFolderId> ClusterListingRules::virtualFolderOfRow(const ScanEntry& record) const {
  // A row is a virtual folder when its first cluster holds one of those ids, as virtualFolderRow
  // writes it.
  return virtualFolderOf(record.firstCluster.get());
}

ScanEntry ClusterListingRules::virtualFolderRow(VirtualFolderId folder) const {
  ScanEntry record = madeFolderRow(entryKindVirtualRow);
  record.firstCluster.set(virtualFolderReference(folder));
  return record;
}

// The parent reference goes into the dot row's first cluster; the second argument is not used.
ScanEntry ClusterListingRules::parentRow(std::uint32_t reference, std::optional<std::uint64_t>) const {
  ScanEntry record = madeFolderRow(entryKindDotRecord);
  record.firstCluster.set(reference);
  return record;
}

}  // namespace orvicel
