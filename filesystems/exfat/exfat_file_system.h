// The exFAT file system as one object: its reader for the mount, its
// folder listing, the data of its entries along their chains (or
// contiguous where the entry says so), and its rules.
#pragma once

#include "filesystems/exfat/exfat_listing_rules.h"
#include "filesystems/exfat/exfat_volume_open.h"
#include "filesystems/file_system/file_system.h"

namespace orvicel {

class ExfatFileSystem final : public FileSystem {
 public:
  FileSystemOpener* opener() override { return &opener_; }
  std::unique_ptr<FolderEnumeration> openFolder(const FolderSource& source, const FolderToList& folder,
                                                const ListingFilter& filter) const override;
  SaveOutcome save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                   ScanEntry& entry, std::vector<std::byte>* memory) const override;
  std::size_t readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                             std::span<std::byte> destination, std::span<std::byte> work) const override;
  std::uint64_t dataSize(const ScanEntry& entry) const override { return entry.size.get(); }
  const ChainAccess* chainAccess() const override;
  bool keepsDataEncrypted(const ScanEntry&) const override { return false; }
  // The Stream Extension's DataLength is a full 64-bit count.
  std::uint64_t largestEntrySize() const override { return ~std::uint64_t{0}; }
  std::optional<std::uint64_t> fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const override;
  std::optional<std::uint64_t> entryTime(const ScanEntry& entry) const override;
  const ListingRules& listingRules() const override { return rules_; }
  bool passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                           const StatisticsFilter& filter) const override;
  EntryDeletion deletionOf(const ScanEntry& entry) const override { return clusterEntryDeletion(entry); }
  std::optional<std::size_t> serialOffset(const MountedVolume&) const override { return 100; }
  bool listsThroughParentIndex() const override { return false; }
  bool holdsSessionRecord(const ScanEntry& entry, const VolumeBounds& bounds) const override {
    return entry.firstCluster.get() <= bounds.lastCluster;
  }
  bool holdsSessionFolder(std::uint32_t reference, const FolderReferenceBounds& bounds) const override {
    return holdsClusterFolder(reference, bounds);
  }
  std::uint32_t rootFolderReference(const MountedVolume& volume) const override { return volume.rootCluster; }
  bool readsConfirmedEnds() const override { return false; }
  // Its bitmap starts at the first cluster of the data area.
  std::uint64_t firstBitmapCluster() const override { return 2; }
  std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(MountedVolume& volume, DeepScanSide& scan) const override;

 private:
  ExfatListingRules rules_;
  ExfatOpener opener_;
};

}  // namespace orvicel
