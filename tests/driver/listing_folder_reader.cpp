/*
 * Lists a volume's folders through the explorer's own folder listing. Each request is unsorted,
 * has a cancel flag that is never set and reports progress nowhere. Every row past the listing's
 * fixed rows is handed to the caller's callback with its name and a folder flag. That flag is read
 * from the NTFS attributes on NTFS volumes and from the attribute field on other volumes.
 */
#include "tests/driver/listing_folder_reader.h"

#include <atomic>

#include "app/explorer/explorer_rows.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel::test {
namespace {

class NoProgress final : public ListingProgress {
 public:
  void percentDone(std::uint32_t) override {}
};

}  // namespace

// Resets the exploration's control before the pass. Only a pass that ends as completed gives true,
// and the pass's events go to a default MftPassEvents.
bool ListingFolderReader::readMft(const MountedVolume& volume, Exploration& exploration) {
  resetForMftPass(exploration.control);
  MftPassEvents quiet;
  return readMftPass(volume, exploration.mftRecordResults(), quiet) == MftPassEnd::completed;
}

// A null folder stands for the root: its reference comes from the volume and its record from the
// file system's root folder record.
void ListingFolderReader::listFolder(const ScanEntry* folder, const Found& found) {
  if (folder != nullptr) {
    list({rowFolderReference(*folder), *folder}, found);
    return;
  }
  list({rootFolderReference(explored_.volume), explored_.fileSystem.rootFolderRecord()}, found);
}

void ListingFolderReader::listVirtualFolder(VirtualFolderId folder, const Found& found) {
  // A virtual folder has no record of its own, so only its reference is passed.
  list({explored_.fileSystem.listingRules().virtualFolderReference(folder), std::nullopt}, found);
}

std::uint64_t ListingFolderReader::folderKey(const ScanEntry& folder) const {
  // Keys folders by MFT record number on NTFS and by first cluster on every other file system.
  return ntfs() ? folder.mftRecord.get() : folder.firstCluster.get();
}

void ListingFolderReader::list(const FolderToList& folder, const Found& found) {
  ListingRequest request;
  request.folder = folder;
  request.sortState = SortState::unsorted;
  // The flag is const and false, so the listing always runs to its end.
  const std::atomic<bool> never{false};
  NoProgress progress;
  const ListingOutcome outcome = orvicel::listFolder(explored_, request, never, progress);
  const Listing& listing = *outcome.listing;
  const bool ntfs = this->ntfs();
  // Rows below fixedCount are the explorer's own and are never reported.
  for (std::size_t row = listing.fixedCount(); row < listing.size(); ++row) {
    const ScanEntry& record = listing.record(row);
    const bool isFolder =
        ntfs ? (ntfsAttributes(record) & ntfsAttributeFolder) != 0 : (record.attribute & attributeFolder) != 0;
    found(record, listing.name(row), isFolder);
  }
}

}  // namespace orvicel::test
