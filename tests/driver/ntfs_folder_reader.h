// The driver's walk over NTFS folders: the MFT pass first fills the
// EntryList, as before the explorer opens, then folders are listed from it
// through the reader's own find-first / find-next / close.
#pragma once

#include "disk/mounted_volume.h"
#include "filesystems/store/result_lists.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class NtfsFolderReader final : public FolderReader {
 public:
  // Runs the MFT pass into the lists; false when nothing could be read.
  static bool readMft(const MountedVolume& volume, ResultLists& lists);

  void listFolder(const ScanEntry* folder, const Found& found) override;
  void listVirtualFolder(VirtualFolderId folder, const Found& found) override;
  std::uint64_t folderKey(const ScanEntry& folder) const override { return folder.mftRecord.get(); }

 private:
  static void listRecord(const ScanEntry& folder, const Found& found);
};

}  // namespace orvicel::test
