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
#include "filesystems/filedata/saving_context.h"
#include "tests/driver/json_line.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

class TreeRecovery {
 public:
  TreeRecovery(MountedVolume& volume, const SavingContext& saving, std::u16string outputFolder)
      : volume_(volume), saving_(saving), outputFolder_(std::move(outputFolder)) {}

  // Saves a file (folders: makes the folder) and adds "recovered",
  // "cutShort", "output" (with an output folder), "bytes" and "unreadable"
  // to its line.
  void recover(const WalkedEntry& walked, JsonLine& line);

 private:
  // The driver's lines say how each file ended; the dialog's events go nowhere.
  class Unshown final : public SavingEvents {
    void showCurrentFile(std::u16string_view) override {}
    void setFileProgress(std::uint32_t) override {}
    void unreadableData(const ScanEntry&, std::uint64_t, std::uint64_t) override {}
    void notSaved(const ScanEntry&) override {}
    WriteFailureAnswer outputWriteFailed(bool) override { return WriteFailureAnswer::skipFile; }
  };

  MountedVolume& volume_;
  SavingContext saving_;
  std::u16string outputPathOf(std::u16string_view volumePath) const;

  std::u16string outputFolder_;
  Unshown events_;
  RecoveryRun run_{events_};
};

}  // namespace orvicel::test
