// The NTFS file system as one object: its reader for the mount, its
// folder listing through the exploration's parent index, the data of its
// entries (resident, runs, compressed), and its rules.
#pragma once

#include "filesystems/file_system/file_system.h"
#include "filesystems/ntfs/folders/ntfs_listing_rules.h"
#include "filesystems/ntfs/ntfs_volume_open.h"

namespace orvicel {

// Owns its listing rules and opener for its whole lifetime. opener() hands out a pointer to its
// own member, so that pointer stays usable only as long as this object does.
class NtfsFileSystem final : public FileSystem {
 public:
  FileSystemOpener* opener() override { return &opener_; }
  std::unique_ptr<FolderEnumeration> openFolder(const FolderSource& source, const FolderToList& folder,
                                                const ListingFilter& filter) const override;
  SaveOutcome save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                   ScanEntry& entry, std::vector<std::byte>* memory) const override;
  std::size_t readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                             std::span<std::byte> destination, std::span<std::byte> work) const override;
  // The data size is the entry's stored size, read without looking at its runs.
  std::uint64_t dataSize(const ScanEntry& entry) const override { return entry.size.get(); }
  bool keepsDataEncrypted(const ScanEntry& entry) const override;
  std::uint64_t largestEntrySize() const override;
  std::optional<std::uint64_t> fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const override;
  std::optional<std::uint64_t> entryTime(const ScanEntry& entry) const override;
  const ListingRules& listingRules() const override { return rules_; }
  bool passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                           const StatisticsFilter& filter) const override;
  EntryDeletion deletionOf(const ScanEntry& entry) const override;
  // The same offset, 0x48, is given for every volume; the mounted volume is not consulted.
  std::optional<std::size_t> serialOffset(const MountedVolume&) const override { return 0x48; }
  bool listsThroughParentIndex() const override { return true; }
  bool holdsSessionRecord(const ScanEntry& entry, const VolumeBounds& bounds) const override;
  bool holdsSessionFolder(std::uint32_t reference, const FolderReferenceBounds& bounds) const override;
  std::uint32_t rootFolderReference(const MountedVolume& volume) const override;
  std::optional<ScanEntry> rootFolderRecord() const override;
  std::optional<FolderPlace> placeOfListedEntry(const FolderSource& source, const ScanEntry& entry) const override;
  // The answer is false whatever the volume.
  bool readsConfirmedEnds() const override { return false; }
  std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(MountedVolume& volume, DeepScanSide& scan) const override;

 private:
  // These members are returned by reference and by pointer, so callers see this object's own
  // instances.
  NtfsListingRules rules_;
  NtfsOpener opener_;
};

}  // namespace orvicel
