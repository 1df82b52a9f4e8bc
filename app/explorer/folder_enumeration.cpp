#include "app/explorer/folder_enumeration.h"

#include <algorithm>
#include <string>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/listed_record_name.h"
#include "app/explorer/tree_items.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/fat/fat_find.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_paths.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

// FAT and exFAT: the handle walks a folder's bytes or a result list; list
// records get their names from the lists.
template <typename Handle, auto findNext, auto closeDir, auto mode>
class ClusterFolderEnumeration final : public FolderEnumeration {
 public:
  ClusterFolderEnumeration(std::unique_ptr<Handle> handle, ResultLists& lists, std::uint32_t folderId,
                           const ScanEntry& first, std::uint32_t index, std::uint32_t size, std::int32_t arrayBytes)
      : handle_(std::move(handle)), lists_(lists), folderId_(folderId), index_(index), size_(size),
        arrayRows_(static_cast<std::size_t>(std::max(arrayBytes, 0)) / scanEntrySize) {
    record_ = first;
    nameRecord();
  }
  ~ClusterFolderEnumeration() override { closeDir(std::move(handle_)); }

  std::u16string_view name() const override { return name_; }
  bool advance() override {
    if (findNext(*handle_, record_, mode, index_) != 1) return false;
    nameRecord();
    return true;
  }
  std::uint32_t percentDone() const override { return percentOf(index_, size_); }
  std::size_t announcedRows() const override { return arrayRows_; }

 private:
  void nameRecord() { name_ = listedRecordName(lists_, folderId_, record_, handle_->currentLongName()); }

  std::unique_ptr<Handle> handle_;
  ResultLists& lists_;
  std::uint32_t folderId_;
  std::uint32_t index_;
  std::uint32_t size_;
  std::size_t arrayRows_;
  std::u16string name_;
};

using FatEnumeration = ClusterFolderEnumeration<DirHandle, fatFindNext, fatCloseDir, fatModeFullChecks>;
using ExfatEnumeration = ClusterFolderEnumeration<ExfatDirHandle, exfatFindNext, exfatCloseDir, exfatModeFullChecks>;

class NtfsEnumeration final : public FolderEnumeration {
 public:
  NtfsEnumeration(std::unique_ptr<NtfsDirHandle> handle, ResultLists& lists, const ScanEntry& first,
                  std::uint32_t index, std::uint32_t count)
      : handle_(std::move(handle)), lists_(lists), index_(index), count_(count) {
    record_ = first;
    nameRecord();
  }
  ~NtfsEnumeration() override { ntfsCloseDir(std::move(handle_)); }

  std::u16string_view name() const override { return name_; }
  bool advance() override {
    if (ntfsFindNext(*handle_, record_, index_) != 1) return false;
    nameRecord();
    return true;
  }
  std::uint32_t percentDone() const override { return percentOf(index_, count_); }
  std::size_t announcedRows() const override { return count_; }

 private:
  // A carved file without a found name goes by its generated name.
  void nameRecord() { name_ = listedRecordName(lists_, handle_->list.folderId, record_, handle_->currentName); }

  std::unique_ptr<NtfsDirHandle> handle_;
  ResultLists& lists_;
  std::uint32_t index_;
  std::uint32_t count_;
  std::u16string name_;
};

std::unique_ptr<FolderEnumeration> openFat(const ExploredVolume& explored, std::uint32_t folderId,
                                           const ListingFilter& filter) {
  ResultLists& lists = explored.exploration.lists;
  ScanEntry first;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(explored.volume, explored.checks, &lists, folderId, first, fatModeFullChecks, index, size,
                             arrayBytes, filter.flags, filter.mask);
  if (!handle) return nullptr;
  return std::make_unique<FatEnumeration>(std::move(handle), lists, folderId, first, index, size, arrayBytes);
}

std::unique_ptr<FolderEnumeration> openExfat(const ExploredVolume& explored, const FolderToList& folder,
                                             const ListingFilter& filter) {
  ResultLists& lists = explored.exploration.lists;
  // A virtual folder's row names a result list, not clusters on disk.
  const bool onDisk = folder.record && folder.record->kind != entryKindVirtualRow;
  const ExfatFolderRef ref = onDisk ? exfatFolderOf(*folder.record) : exfatFolderById(folder.reference);
  ScanEntry first;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = exfatFindFirst(explored.volume, explored.checks, &lists, ref, first, exfatModeFullChecks, index, size,
                               arrayBytes, filter.flags, filter.mask);
  if (!handle) return nullptr;
  return std::make_unique<ExfatEnumeration>(std::move(handle), lists, ref.id, first, index, size, arrayBytes);
}

ScanEntry ntfsRecordNumbered(std::uint64_t number) {
  ScanEntry record;
  record.mftRecord.set(number);
  return record;
}

// The NTFS record a folder is opened by: the one the request carries, else
// the one its reference names (the root, a virtual folder, an EntryList
// offset); none when the reference names nothing.
std::optional<ScanEntry> ntfsRecordToOpen(NtfsFolderIndex& folders, const FolderToList& folder) {
  if (folder.record) return folder.record;
  switch (folder.reference) {
    case ntfsRebuildFolderRef: return ntfsRecordNumbered(ntfsRebuildRecord);
    case ntfsRawFilesFolderRef: return ntfsRecordNumbered(ntfsRawFilesRecord);
    case ntfsRawFilesOfExtensionFolderRef: return ntfsRecordNumbered(ntfsRawFilesOfExtensionRecord);
    default: return ntfsFolderRecord(folders, folder.reference);
  }
}

std::unique_ptr<FolderEnumeration> openNtfs(const ExploredVolume& explored, const FolderToList& folder,
                                            const ListingFilter& filter) {
  ResultLists& lists = explored.exploration.lists;
  const std::optional<ScanEntry> record = ntfsRecordToOpen(explored.exploration.ntfsFolders, folder);
  if (!record) return nullptr;
  ScanEntry first;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  auto handle =
      ntfsFindFirst(explored.exploration.ntfsFolders, *record, first, index, count, filter.flags, filter.mask, false);
  if (!handle) return nullptr;
  return std::make_unique<NtfsEnumeration>(std::move(handle), lists, first, index, count);
}

}  // namespace

bool folderHasSubfolders(const ExploredVolume& explored, const FolderToList& folder) {
  const std::unique_ptr<FolderEnumeration> entries = openFolderEnumeration(explored, folder, {});
  if (!entries) return false;
  const ListingFamily family = listingFamilyOf(explored.volume.fsKind);
  do {
    if (becomesTreeItem(entries->record(), entries->name(), family)) return true;
  } while (entries->advance());
  return false;
}

std::uint32_t percentOf(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(done, total) * 100 / total);
}

std::unique_ptr<FolderEnumeration> openFolderEnumeration(const ExploredVolume& explored, const FolderToList& folder,
                                                         const ListingFilter& filter) {
  switch (listingFamilyOf(explored.volume.fsKind)) {
    case ListingFamily::ntfs: return openNtfs(explored, folder, filter);
    case ListingFamily::exfat: return openExfat(explored, folder, filter);
    case ListingFamily::fat: return openFat(explored, folder.reference, filter);
  }
  return nullptr;
}

}  // namespace orvicel
