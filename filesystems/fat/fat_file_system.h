// The FAT file system as one object: its reader for the mount, its
// folder listing, the data of its entries along their chains, and its
// rules. A plain cluster space (a volume no file system was found on) is
// listed and judged the same way but has no chains: only its carved
// entries have data.
#pragma once

#include "filesystems/fat/fat_listing_rules.h"
#include "filesystems/fat/fat_volume_open.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/chain_access.h"

namespace orvicel {

class FatFileSystem final : public FileSystem {
 public:
  // `access`: how its files' clusters are walked; null for a plain
  // cluster space.
  explicit FatFileSystem(const ChainAccess* access) : access_(access) {}

  FileSystemOpener* opener() override { return access_ != nullptr ? &opener_ : nullptr; }
  std::unique_ptr<FolderEnumeration> openFolder(const FolderSource& source, const FolderToList& folder,
                                                const ListingFilter& filter) const override;
  SaveOutcome save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                   ScanEntry& entry, std::vector<std::byte>* memory) const override;
  std::size_t readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                             std::span<std::byte> destination, std::span<std::byte> work) const override;
  std::uint64_t dataSize(const ScanEntry& entry) const override;
  const ChainAccess* chainAccess() const override { return access_; }
  bool keepsDataEncrypted(const ScanEntry&) const override { return false; }
  std::uint64_t largestEntrySize() const override;
  std::optional<std::uint64_t> fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const override;
  std::optional<std::uint64_t> entryTime(const ScanEntry& entry) const override;
  const ListingRules& listingRules() const override { return rules_; }
  bool passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                           const StatisticsFilter& filter) const override;
  EntryDeletion deletionOf(const ScanEntry& entry) const override { return clusterEntryDeletion(entry); }
  std::optional<std::size_t> serialOffset(const MountedVolume& volume) const override;
  bool listsThroughParentIndex() const override { return false; }
  bool holdsSessionRecord(const ScanEntry& entry, const VolumeBounds& bounds) const override;
  bool holdsSessionFolder(std::uint32_t reference, const FolderReferenceBounds& bounds) const override {
    return holdsClusterFolder(reference, bounds);
  }
  std::uint32_t rootFolderReference(const MountedVolume& volume) const override;
  bool readsConfirmedEnds() const override { return true; }
  std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(MountedVolume& volume, DeepScanSide& scan) const override;

 private:
  FatListingRules rules_;
  const ChainAccess* access_;
  FatOpener opener_;
};

}  // namespace orvicel
