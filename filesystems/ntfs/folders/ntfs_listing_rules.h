// How the views show NTFS entries. Folders are named by folder references
// and opened with their MFT record; the virtual folders have records and
// references of their own, and a folder directly inside Lost files or
// Rebuild links back up to it. Entries are judged by their status (how
// much of the data still looks free) and their NTFS attributes; the date
// is the change time, records have numbers, and folders have no rating.
#pragma once

#include "filesystems/listing/listing_rules.h"

namespace orvicel {

class NtfsListingRules final : public ListingRules {
 public:
  std::optional<ShownDate> shownDate(const ScanEntry& record) const override;
  std::uint64_t dateSortKey(const ScanEntry& record) const override;
  bool showsRecordNumbers() const override { return true; }
  bool ratesFolders() const override { return false; }
  bool filtersEncryptedCompressedAndMetafiles() const override { return true; }
  // Its 32-bit attributes, the folder flag 0x10000000 read as 0x10.
  std::uint32_t windowsAttributes(const ScanEntry& record) const override;
  std::uint32_t searchedAttributeBits() const override { return 0xFFFFFFFFu; }

  EntryLook rowLook(const ScanEntry& record, std::u16string_view name) const override;
  EntryLook treeLook(const ScanEntry& record) const override;
  bool listsEntry(const ScanEntry&, std::u16string_view) const override { return true; }
  bool keepsTreeFolder(const ScanEntry&, std::u16string_view) const override { return true; }

  std::uint32_t virtualFolderReference(VirtualFolderId folder) const override;
  std::optional<VirtualFolderId> virtualFolderOf(std::uint32_t reference) const override;
  std::optional<VirtualFolderId> virtualFolderOfRow(const ScanEntry& record) const override;
  ScanEntry virtualFolderRow(VirtualFolderId folder) const override;
  std::optional<ScanEntry> folderLinkRow(VirtualFolderId folder) const override;
  ScanEntry parentRow(std::uint32_t reference, std::optional<std::uint64_t> parentRecord) const override;

  bool isRootFolder(const FolderToList& folder, std::uint32_t rootReference) const override;
  bool leadsUpByPath() const override { return false; }
  bool opensFoldersByRecord() const override { return true; }
  bool hasBrokenFolders() const override { return false; }
  bool listsUnsorted(const FolderToList& folder) const override;
};

}  // namespace orvicel
