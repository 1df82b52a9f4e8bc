// The driver's walk over a volume's folders through the explorer's own
// folder listing, so that what the driver lists and recovers is what the
// explorer shows: every entry past the rows the explorer adds itself (the
// virtual folders of the root, the row leading up), unfiltered, in the
// order the volume's reader returns them.
#pragma once

#include "app/explorer/folder_listing.h"
#include "disk/fs_kind.h"
#include "disk/mounted_volume.h"
#include "scan/exploration.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class ListingFolderReader final : public FolderReader {
 public:
  explicit ListingFolderReader(const ExploredVolume& explored) : explored_(explored) {}

  // NTFS folders are listed from the EntryList: the MFT pass fills it, as
  // before the explorer opens. False when the pass did not complete.
  static bool readMft(const MountedVolume& volume, Exploration& exploration);

  void listFolder(const ScanEntry* folder, const Found& found) override;
  void listVirtualFolder(VirtualFolderId folder, const Found& found) override;
  // A cluster, or an NTFS record number.
  std::uint64_t folderKey(const ScanEntry& folder) const override;

 private:
  bool ntfs() const { return explored_.volume.fsKind == FsKind::ntfs; }
  void list(const FolderToList& folder, const Found& found);

  ExploredVolume explored_;
};

}  // namespace orvicel::test
