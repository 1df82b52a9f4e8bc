// Recovers walked entries into a folder that mirrors the volume's tree:
// folders are made as they are met, files are saved by the program's own
// savers (which number a name that is taken, so a deleted file beside a
// live one of the same name keeps both). Without an output folder the
// files are read through the savers all the same and their bytes counted,
// but nothing is written (the damage check reads thousands of volumes).
// The object is one recovery run.
#pragma once

#include <string>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "tests/driver/json_line.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class TreeRecovery {
 public:
  TreeRecovery(MountedVolume& volume, std::u16string outputFolder)
      : volume_(volume), outputFolder_(std::move(outputFolder)) {}

  // Saves a file (folders: makes the folder) and adds "recovered",
  // "cutShort", "output" (with an output folder), "bytes" and "unreadable"
  // to its line.
  void recover(const WalkedEntry& walked, JsonLine& line);

 private:
  MountedVolume& volume_;
  std::u16string outputPathOf(std::u16string_view volumePath) const;

  std::u16string outputFolder_;
  RecoveryRun run_;
};

}  // namespace orvicel::test
