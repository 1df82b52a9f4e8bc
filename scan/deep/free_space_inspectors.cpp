#include "scan/deep/free_space_inspectors.h"

#include "filesystems/exfat/exfat_free_space_inspector.h"
#include "filesystems/fat/fat_free_space_inspector.h"
#include "filesystems/ntfs/ntfs_free_space_inspector.h"

namespace orvicel {
namespace {

class InspectorMaker final : public FreeSpaceInspectorMaker {
 public:
  InspectorMaker(MountedVolume& volume, Exploration& exploration, EntryChecks& checks, MergeEvents* merges)
      : volume_(volume), exploration_(exploration), checks_(checks), merges_(merges) {}

  void makeFatInspector() override { made = std::make_unique<FatFreeSpaceInspector>(volume_, exploration_.results(), checks_); }
  void makeExfatInspector() override {
    made = std::make_unique<ExfatFreeSpaceInspector>(volume_, exploration_.results(), checks_);
  }
  void makeNtfsInspector() override { made = std::make_unique<NtfsFreeSpaceInspector>(
        volume_, exploration_.results(), std::make_unique<ExplorationMftRecords>(exploration_, merges_)); }

  std::unique_ptr<FreeSpaceInspector> made;

 private:
  MountedVolume& volume_;
  Exploration& exploration_;
  EntryChecks& checks_;
  MergeEvents* merges_;
};

}  // namespace

std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(const FileSystem& fileSystem, MountedVolume& volume,
                                                           Exploration& exploration, EntryChecks& checks,
                                                           MergeEvents* merges) {
  InspectorMaker maker(volume, exploration, checks, merges);
  fileSystem.makeFreeSpaceInspector(maker);
  return std::move(maker.made);
}

}  // namespace orvicel
