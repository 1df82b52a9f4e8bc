// The deep scan's view of a FAT12/16/32 volume: its free clusters by the
// FAT, and in each run of them the lost folders, the folder data and the
// stray entries a quick format or a deletion left behind.
#pragma once

#include <cstdint>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_remnant_entries.h"
#include "filesystems/fat/lost_fat_folders.h"
#include "filesystems/free_space/free_space_inspector.h"
#include "filesystems/free_space/lost_entry_appender.h"
#include "filesystems/listing/entry_checks.h"

namespace orvicel {

class FatFreeSpaceInspector final : public FreeSpaceInspector {
 public:
  FatFreeSpaceInspector(MountedVolume& volume, ScanResults results, EntryChecks& checks);

  std::uint64_t prepare(FreeSpaceMappingProgress& progress) override;
  bool isFree(std::uint64_t cluster) const override;
  std::uint64_t largestRun() const override;
  // One sector more, so that an entry that starts near a run's end is read whole.
  std::uint32_t extraSectors() const override { return 1; }
  void inspectRun(const FreeRun& run) override;

 private:
  MountedVolume& volume_;
  LostEntryAppender appender_;
  LostFatFolderFinder folders_;
  FatRemnantSearch remnants_;
};

}  // namespace orvicel
