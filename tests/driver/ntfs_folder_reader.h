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
  // Lists the folders of the exploration whose parent index `folders` is;
  // records of its list folders without a name of their own are named from
  // `lists`.
  NtfsFolderReader(NtfsFolderIndex& folders, const ResultLists& lists) : folders_(folders), lists_(lists) {}

  // Runs the MFT pass into the exploration; false when nothing could be read.
  static bool readMft(const MountedVolume& volume, Exploration& exploration);

  void listFolder(const ScanEntry* folder, const Found& found) override;
  void listVirtualFolder(VirtualFolderId folder, const Found& found) override;
  std::uint64_t folderKey(const ScanEntry& folder) const override { return folder.mftRecord.get(); }

 private:
  // `listFolderId`: the virtual folder's id when `folder` is one, else 0.
  void listRecord(const ScanEntry& folder, std::uint32_t listFolderId, const Found& found);
  NtfsFolderIndex& folders_;
  const ResultLists& lists_;
};

}  // namespace orvicel::test
