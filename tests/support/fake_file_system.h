// A file system held in memory, for the tests that run the explorer's
// listing and the recovery through the FileSystem interface without a
// disk image: folders by reference, each with its entries, and the bytes
// of each file. It has no reader for the mount unless a test hands it one;
// its display filter hides one name, and its deleted files count as
// detected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "filesystems/fat/fat_listing_rules.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/free_space/free_space_inspector.h"

namespace orvicel::test {

class FakeFileSystem final : public FileSystem {
 public:
  static constexpr std::uint32_t rootReference = 2;

  // Adds a folder in `parent`; returns its reference.
  std::uint32_t addFolder(std::uint32_t parent, std::u16string_view name);
  // Adds a file in `parent` holding `text`.
  void addFile(std::uint32_t parent, std::u16string_view name, std::string_view text, bool deleted = false);

  // The name the display filter hides.
  std::u16string hiddenByFilter;
  // How many folders were opened.
  mutable int foldersOpened = 0;
  // Whether its files (not carved ones) are kept encrypted, as NTFS keeps
  // EFS files: their bytes are then the ciphertext.
  bool encryptsFiles = false;
  // The reader the mount opens its volumes through, once the test puts it
  // in the readers' table.
  FileSystemOpener* reader = nullptr;

  FileSystemOpener* opener() override { return reader; }
  std::unique_ptr<FolderEnumeration> openFolder(const FolderSource& source, const FolderToList& folder,
                                                const ListingFilter& filter) const override;
  SaveOutcome save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                   ScanEntry& entry, std::vector<std::byte>* memory) const override;
  std::size_t readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                             std::span<std::byte> destination, std::span<std::byte> work) const override;
  std::uint64_t dataSize(const ScanEntry& entry) const override { return entry.size.get(); }
  bool keepsDataEncrypted(const ScanEntry& entry) const override;
  std::uint64_t largestEntrySize() const override { return ~std::uint64_t{0}; }
  std::optional<std::uint64_t> fragmentCount(const MountedVolume&, const ScanEntry&) const override {
    return std::nullopt;
  }
  std::optional<std::uint64_t> entryTime(const ScanEntry&) const override { return std::nullopt; }
  // Its folders are named by cluster, as FAT's are.
  const ListingRules& listingRules() const override { return rules_; }
  bool passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                           const StatisticsFilter& filter) const override;
  EntryDeletion deletionOf(const ScanEntry& entry) const override;
  std::optional<std::size_t> serialOffset(const MountedVolume&) const override { return std::nullopt; }
  bool listsThroughParentIndex() const override { return false; }
  bool holdsSessionRecord(const ScanEntry&, const VolumeBounds&) const override { return true; }
  bool holdsSessionFolder(std::uint32_t, const FolderReferenceBounds&) const override { return true; }
  std::uint32_t rootFolderReference(const MountedVolume&) const override { return rootReference; }
  bool readsConfirmedEnds() const override { return false; }
  std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(MountedVolume&, DeepScanSide&) const override {
    return nullptr;
  }

  struct Entry {
    ScanEntry record;
    std::u16string name;
  };

 private:
  FatListingRules rules_;
  const std::vector<std::byte>* bytesOf(const ScanEntry& entry) const;

  std::map<std::uint32_t, std::vector<Entry>> folders_{{rootReference, {}}};
  // A file's bytes by the first cluster its record names.
  std::map<std::uint32_t, std::vector<std::byte>> files_;
  std::uint32_t nextCluster_ = rootReference + 1;
};

}  // namespace orvicel::test
