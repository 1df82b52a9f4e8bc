// The driver's walk over FAT12, FAT16 and FAT32 folders, through the
// reader's own find-first / find-next / close.
#pragma once

#include "disk/mounted_volume.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/result_lists.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class FatFolderReader final : public FolderReader {
 public:
  // The list folders list `lists`, the exploration's result lists;
  // `checks` judge the deleted entries.
  FatFolderReader(MountedVolume& volume, ResultLists& lists, EntryChecks& checks)
      : volume_(volume), lists_(lists), checks_(checks) {}
  void listFolder(const ScanEntry* folder, const Found& found) override;
  void listVirtualFolder(VirtualFolderId folder, const Found& found) override;
  std::uint64_t folderKey(const ScanEntry& folder) const override { return folder.firstCluster.get(); }

 private:
  void listFolderId(std::uint32_t folderId, const Found& found);

  MountedVolume& volume_;
  ResultLists& lists_;
  EntryChecks& checks_;
};

}  // namespace orvicel::test
