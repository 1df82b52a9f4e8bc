// The listing rules of the file systems whose folders are named by their
// first cluster (FAT, exFAT, a plain cluster space): the virtual folders
// are the list-folder ids, a folder's ".." leads back along the path
// walked, an overwritten folder cannot be read, and an entry is deleted or
// in use by its directory entry. Each of them adds its dates and what its
// reader hands out besides entries.
#pragma once

#include "filesystems/listing/listing_rules.h"

namespace orvicel {

class ClusterListingRules : public ListingRules {
 public:
  bool showsRecordNumbers() const override { return false; }
  bool ratesFolders() const override { return true; }
  bool filtersEncryptedCompressedAndMetafiles() const override { return false; }
  // The directory entry's attribute byte.
  std::uint32_t windowsAttributes(const ScanEntry& record) const override { return record.attribute; }

  EntryLook rowLook(const ScanEntry& record, std::u16string_view name) const override;
  EntryLook treeLook(const ScanEntry& record) const override;
  // Leaves out the "." and ".." kept on disk.
  bool listsEntry(const ScanEntry& record, std::u16string_view name) const override;
  bool keepsTreeFolder(const ScanEntry& record, std::u16string_view name) const override;

  std::uint32_t virtualFolderReference(VirtualFolderId folder) const override;
  std::optional<VirtualFolderId> virtualFolderOf(std::uint32_t reference) const override;
  std::optional<VirtualFolderId> virtualFolderOfRow(const ScanEntry& record) const override;
  ScanEntry virtualFolderRow(VirtualFolderId folder) const override;
  std::optional<ScanEntry> folderLinkRow(VirtualFolderId) const override { return std::nullopt; }
  ScanEntry parentRow(std::uint32_t reference, std::optional<std::uint64_t> parentRecord) const override;

  bool isRootFolder(const FolderToList& folder, std::uint32_t rootReference) const override {
    return folder.reference == rootReference;
  }
  bool leadsUpByPath() const override { return true; }
  bool hasBrokenFolders() const override { return true; }
  bool listsUnsorted(const FolderToList&) const override { return false; }
};

}  // namespace orvicel
