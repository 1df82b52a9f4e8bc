// The driver's walk over exFAT folders, through the reader's own
// find-first / find-next / close.
#pragma once

#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/result_lists.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class ExfatFolderReader final : public FolderReader {
 public:
  // The list folders list `lists`, the exploration's result lists;
  // `checks` judge the deleted entries.
  ExfatFolderReader(MountedVolume& volume, ResultLists& lists, EntryChecks& checks)
      : volume_(volume), lists_(lists), checks_(checks) {}
  void listFolder(const ScanEntry* folder, const Found& found) override;
  void listVirtualFolder(VirtualFolderId folder, const Found& found) override;
  std::uint64_t folderKey(const ScanEntry& folder) const override { return folder.firstCluster.get(); }

 private:
  void listFolderRef(const ExfatFolderRef& ref, const Found& found);

  MountedVolume& volume_;
  ResultLists& lists_;
  EntryChecks& checks_;
};

}  // namespace orvicel::test
