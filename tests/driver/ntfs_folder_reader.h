// The driver's walk over NTFS folders: the MFT pass first fills the
// EntryList, as before the explorer opens, then folders are listed from it
// through the reader's own find-first / find-next / close.
#pragma once

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "scan/exploration.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class NtfsFolderReader final : public FolderReader {
 public:
  // Lists the folders of the exploration whose parent index `folders` is.
  explicit NtfsFolderReader(NtfsFolderIndex& folders) : folders_(folders) {}

  // Runs the MFT pass into the exploration; false when nothing could be read.
  static bool readMft(const MountedVolume& volume, Exploration& exploration);

  void listFolder(const ScanEntry* folder, const Found& found) override;
  void listVirtualFolder(VirtualFolderId folder, const Found& found) override;
  std::uint64_t folderKey(const ScanEntry& folder) const override { return folder.mftRecord.get(); }

 private:
  void listRecord(const ScanEntry& folder, const Found& found);
  NtfsFolderIndex& folders_;
};

}  // namespace orvicel::test
