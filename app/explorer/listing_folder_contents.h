// What a checked folder holds, for the recovery of checked entries: the
// folder listed through the same find-first / find-next as the explorer's
// listings, without the display filter, "." and ".." left out.
#pragma once

#include "app/explorer/folder_listing.h"
#include "recovery/recovery_walk.h"

namespace orvicel {

class ListingFolderContents final : public FolderContents {
 public:
  explicit ListingFolderContents(const ExploredVolume& explored) : explored_(explored) {}
  void listFolder(const ScanEntry& folder, const Found& found) override;
  std::uint64_t folderKey(const ScanEntry& folder) const override;

 private:
  ExploredVolume explored_;
};

}  // namespace orvicel
