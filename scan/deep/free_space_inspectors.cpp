/*
 * Wraps an Exploration as the DeepScanSide that a file system builds its free-space inspector
 * from. The wrapper is a local that lives only while makeFreeSpaceInspector runs. Through it, the
 * file system reaches the exploration's results, the entry checks and a fresh holder of gathered
 * NTFS finds.
 */
#include "scan/deep/free_space_inspectors.h"

#include "filesystems/free_space/deep_scan_side.h"

namespace orvicel {
namespace {

class ExplorationSide final : public DeepScanSide {
 public:
  ExplorationSide(Exploration& exploration, EntryChecks& checks, MergeEvents* merges)
      : exploration_(exploration), checks_(checks), merges_(merges) {}

  ScanResults results() override { return exploration_.results(); }
  EntryChecks& checks() override { return checks_; }
  // Each call makes a new ExplorationMftRecords, which counts gathered finds in the exploration's
  // control and merges them into its lists, telling `merges` when it does.
  std::unique_ptr<GatheredFinds> gatheredFinds() override {
    return std::make_unique<ExplorationMftRecords>(exploration_, merges_);
  }

 private:
  Exploration& exploration_;
  EntryChecks& checks_;
  MergeEvents* merges_;
};

}  // namespace

std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(const FileSystem& fileSystem, MountedVolume& volume,
                                                           Exploration& exploration, EntryChecks& checks,
                                                           MergeEvents* merges) {
  ExplorationSide side(exploration, checks, merges);
  return fileSystem.makeFreeSpaceInspector(volume, side);
}

}  // namespace orvicel
