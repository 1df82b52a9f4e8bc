// What the views need to know about a file system's entries to show them:
// the byte meanings behind dates, colours and tree pictures, which records
// a listing shows, the rows the explorer makes itself (the virtual folders,
// a folder's ".."), and how its folders are named and opened. Each file
// system hands out one (FileSystem::listingRules); the explorer asks it
// instead of asking which file system a volume is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "filesystems/listing/entry_look.h"
#include "filesystems/listing/folder_enumeration.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/virtual_folder.h"
#include "platform/clock.h"

namespace orvicel {

// The date a row shows, with its time of day where the entry keeps one.
struct ShownDate {
  platform::DateTime time;
  bool withTime = false;
  // Kept in UTC (NTFS); else as the clock of the machine that wrote it
  // showed the local time.
  bool utc = false;
};

class ListingRules {
 public:
  virtual ~ListingRules() = default;

  // The date column of an entry of its own (not carved, not a row that
  // stands for a folder); none when the entry keeps none.
  virtual std::optional<ShownDate> shownDate(const ScanEntry& record) const = 0;
  // A number that orders those dates as the dates order.
  virtual std::uint64_t dateSortKey(const ScanEntry& record) const = 0;
  // The entry's attributes as Windows file-attribute bits (read-only 0x1,
  // hidden 0x2, system 0x4, folder 0x10, archive 0x20, compressed 0x800,
  // encrypted 0x4000), whatever form the file system keeps them in.
  virtual std::uint32_t windowsAttributes(const ScanEntry& record) const = 0;
  // The attribute bits a search's attribute test asks of its entries; a
  // bit left out is not asked (the file system cannot keep it).
  virtual std::uint32_t searchedAttributeBits() const = 0;
  // Whether its entries have record numbers for the list to show.
  virtual bool showsRecordNumbers() const = 0;
  // Whether folders get rating stars as files do.
  virtual bool ratesFolders() const = 0;
  // Whether the display filter's encrypted, compressed and metafile boxes
  // mean anything on its volumes.
  virtual bool filtersEncryptedCompressedAndMetafiles() const = 0;

  // The look of a listed row of its own (`name` is its display name).
  virtual EntryLook rowLook(const ScanEntry& record, std::u16string_view name) const = 0;
  // The look of a folder in the tree.
  virtual EntryLook treeLook(const ScanEntry& record) const = 0;
  // Whether a record its reader returned is an entry to list (readers
  // hand out the "." and ".." kept on disk, some a volume label too).
  virtual bool listsEntry(const ScanEntry& record, std::u16string_view name) const = 0;
  // Whether a folder record, not "." or "..", becomes an item of the tree.
  virtual bool keepsTreeFolder(const ScanEntry& record, std::u16string_view name) const = 0;

  // The reference a virtual folder is listed by.
  virtual std::uint32_t virtualFolderReference(VirtualFolderId folder) const = 0;
  // The virtual folder a folder reference names, if it names one.
  virtual std::optional<VirtualFolderId> virtualFolderOf(std::uint32_t reference) const = 0;
  // The virtual folder a listed row stands for, if it stands for one.
  virtual std::optional<VirtualFolderId> virtualFolderOfRow(const ScanEntry& record) const = 0;
  // The row of a virtual folder in a root listing.
  virtual ScanEntry virtualFolderRow(VirtualFolderId folder) const = 0;
  // The row that leads a folder directly inside Lost files or Rebuild back
  // up to it; none where its ".." can lead there itself.
  virtual std::optional<ScanEntry> folderLinkRow(VirtualFolderId folder) const = 0;
  // A ".." row that leads to `reference`; `parentRecord` is the parent's
  // record number where folders have one (none: the root's).
  virtual ScanEntry parentRow(std::uint32_t reference, std::optional<std::uint64_t> parentRecord) const = 0;

  // Whether a folder is the root that `rootReference` names.
  virtual bool isRootFolder(const FolderToList& folder, std::uint32_t rootReference) const = 0;
  // Whether a folder's ".." leads to the folder before it in the path
  // walked; otherwise its own record, read with it, says where.
  virtual bool leadsUpByPath() const = 0;
  // Whether a folder is opened with its record, not by its reference
  // alone.
  virtual bool opensFoldersByRecord() const = 0;
  // Whether an overwritten folder cannot be read and lists as a single row
  // back up.
  virtual bool hasBrokenFolders() const = 0;
  // Whether a folder may hold every record of the volume (a list folder)
  // and is listed in the order it is read, not sorted.
  virtual bool listsUnsorted(const FolderToList& folder) const = 0;
};

}  // namespace orvicel
