/*
 * Supplies NTFS's side of the FileSystem interface, mostly by handing each call to the NTFS
 * folder, data, save and free-space helpers. A folder listing runs in three steps.
 * ntfsRecordToOpen picks the record, ntfsFindFirst opens the directory and yields its first entry,
 * index and count, and NtfsEnumeration wraps the handle. From then on, advance steps with
 * ntfsFindNext and the destructor closes the directory. The session checks accept a restored entry
 * or folder reference only when it falls within the volume's and the EntryList's bounds.
 */
#include "filesystems/ntfs/ntfs_file_system.h"

#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/ntfs/data/ntfs_data_location.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/ntfs/efs/encrypted_file_save.h"
#include "filesystems/ntfs/folders/ntfs_display_filter.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/ntfs/folders/ntfs_paths.h"
#include "filesystems/ntfs/ntfs_free_space_inspector.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// The largest file the MFT reader lists.
constexpr std::uint64_t largestNtfsEntry = std::uint64_t{1} << 44;

// Begins on the entry that ntfsFindFirst already produced. ntfsFindNext moves index_ forward, and
// percentDone compares it with the count given at opening.
class NtfsEnumeration final : public FolderEnumeration {
 public:
  NtfsEnumeration(std::unique_ptr<NtfsDirHandle> handle, const ScanEntry& first, std::uint32_t index,
                  std::uint32_t count)
      : handle_(std::move(handle)), index_(index), count_(count) {
    // record_ is not declared here, so it is the inherited current entry. It holds the first row
    // before any call to advance.
    record_ = first;
  }
  // The handle goes back to ntfsCloseDir instead of simply being freed.
  ~NtfsEnumeration() override { ntfsCloseDir(std::move(handle_)); }

  std::u16string_view readerName() const override { return handle_->currentName; }
  std::uint32_t folderId() const override { return handle_->list.folderId; }
  // Any result other than found ends the enumeration.
  bool advance() override { return ntfsFindNext(*handle_, record_, index_) == FindNext::found; }
  std::uint32_t percentDone() const override { return percentOf(index_, count_); }
  std::size_t announcedRows() const override { return count_; }

 private:
  std::unique_ptr<NtfsDirHandle> handle_;
  std::uint32_t index_;
  std::uint32_t count_;
};

// Only the record number is set; every other field keeps its default.
ScanEntry ntfsRecordNumbered(std::uint64_t number) {
  ScanEntry record;
  record.mftRecord.set(number);
  return record;
}

// The record a folder is opened by: the one the request carries, else the
// one its reference names (the root, a virtual folder, an EntryList
// offset); none when the reference names nothing.
std::optional<ScanEntry> ntfsRecordToOpen(NtfsFolderIndex& folders, const FolderToList& folder) {
  if (folder.record) return folder.record;
  switch (folder.reference) {
    case ntfsRebuildFolderRef: return ntfsRecordNumbered(ntfsRebuildRecord);
    case ntfsRawFilesFolderRef: return ntfsRecordNumbered(ntfsRawFilesRecord);
    case ntfsRawFilesOfExtensionFolderRef: return ntfsRecordNumbered(ntfsRawFilesOfExtensionRecord);
    // Every other reference, the root and EntryList offsets included, is looked up in the folder
    // index, which may find nothing.
    default: return ntfsFolderRecord(folders, folder.reference);
  }
}

}  // namespace

std::unique_ptr<FolderEnumeration> NtfsFileSystem::openFolder(const FolderSource& source, const FolderToList& folder,
                                                              const ListingFilter& filter) const {
  const std::optional<ScanEntry> record = ntfsRecordToOpen(source.ntfsFolders, folder);
  // There is nothing to list when no record applies or when the directory cannot be opened.
  if (!record) return nullptr;
  ScanEntry first;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  auto handle = ntfsFindFirst(source.ntfsFolders, *record, first, index, count, filter.flags, filter.mask, false);
  if (!handle) return nullptr;
  return std::make_unique<NtfsEnumeration>(std::move(handle), first, index, count);
}

SaveOutcome NtfsFileSystem::save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                                 ScanEntry& entry, std::vector<std::byte>* memory) const {
  // Encrypted entries take their own save path, and the memory buffer goes only to the ordinary
  // one.
  if (isEncryptedNtfsEntry(entry)) return saveEncryptedFile(volume, saving, output, entry);
  return saveNtfsFile(volume, saving, output, entry, memory);
}

bool NtfsFileSystem::keepsDataEncrypted(const ScanEntry& entry) const { return isEncryptedNtfsEntry(entry); }

std::size_t NtfsFileSystem::readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                           std::span<std::byte> destination, std::span<std::byte> work) const {
  return readNtfsFileRangeInto(volume, entry, offset, destination, work);
}

std::uint64_t NtfsFileSystem::largestEntrySize() const { return largestNtfsEntry; }

std::optional<std::uint64_t> NtfsFileSystem::fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const {
  const std::optional<NtfsDataLocation> data = locateNtfsData(volume, entry);
  if (!data) return std::nullopt;
  // Resident data sits inside the record and so counts 0 fragments; otherwise the fragments are
  // counted from its runs. The result is empty when the data cannot be located.
  return data->resident ? 0 : countRunFragments(data->runs);
}

bool NtfsFileSystem::holdsSessionRecord(const ScanEntry& entry, const VolumeBounds& bounds) const {
  // The width of a record number.
  constexpr std::uint64_t ntfsRecordNumbers = std::uint64_t{1} << 48;
  // A saved entry belongs to this volume only when its size, its first cluster, its record number
  // (below 2^48) and its sector all lie within this volume's limits.
  return entry.size.get() <= largestNtfsEntry && ntfsFirstLcn(entry) <= bounds.lastCluster &&
         entry.mftRecord.get() < ntfsRecordNumbers && bounds.holdsSector(entry.sector.get());
}

bool NtfsFileSystem::holdsSessionFolder(std::uint32_t reference, const FolderReferenceBounds& bounds) const {
  switch (reference) {
    case ntfsRootFolderRef:
    case ntfsLostFilesFolderRef:
    case ntfsRebuildFolderRef:
    case ntfsRawFilesFolderRef:
    case ntfsRawFilesOfExtensionFolderRef: return true;
    // The five fixed folders always exist. Any other reference must be an EntryList offset that
    // lies before the list's end.
    default: return isNtfsListOffset(reference) && reference < bounds.entryListBytes;
  }
}

std::uint32_t NtfsFileSystem::rootFolderReference(const MountedVolume&) const { return ntfsRootFolderRef; }

std::optional<ScanEntry> NtfsFileSystem::rootFolderRecord() const {
  ScanEntry record;
  // The root is opened by its fixed record number, with no lookup.
  record.mftRecord.set(ntfsRootRecord);
  return record;
}

std::optional<FolderPlace> NtfsFileSystem::placeOfListedEntry(const FolderSource& source,
                                                                const ScanEntry& entry) const {
  return ntfsPlaceOfEntry(source.ntfsFolders, entry);
}

std::optional<std::uint64_t> NtfsFileSystem::entryTime(const ScanEntry& entry) const { return ntfsEntryTime(entry); }

bool NtfsFileSystem::passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                                   const StatisticsFilter& filter) const {
  return ntfsEntryPassesFilter(entry, name, filter);
}

EntryDeletion NtfsFileSystem::deletionOf(const ScanEntry& entry) const {
  // A status above entryStatusFullyFree counts as present, exactly entryStatusFullyFree as
  // detected, and anything below as overwritten.
  if (entry.status > entryStatusFullyFree) return EntryDeletion::present;
  return entry.status == entryStatusFullyFree ? EntryDeletion::detected : EntryDeletion::overwritten;
}

std::unique_ptr<FreeSpaceInspector> NtfsFileSystem::makeFreeSpaceInspector(MountedVolume& volume,
                                                                       DeepScanSide& scan) const {
  // The inspector works on the scan's results and takes ownership of the scan's gathered finds.
  return std::make_unique<NtfsFreeSpaceInspector>(volume, scan.results(), scan.gatheredFinds());
}

}  // namespace orvicel
