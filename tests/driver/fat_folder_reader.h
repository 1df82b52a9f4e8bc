// The driver's walk over FAT12, FAT16 and FAT32 folders, through the
// reader's own find-first / find-next / close.
#pragma once

#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class FatFolderReader final : public FolderReader {
 public:
  std::uint32_t rootFolder() const override;
  void listFolder(std::uint32_t folderId, const Found& found) override;
};

}  // namespace orvicel::test
