// The deep scan's view of an exFAT volume: its free clusters by the
// allocation bitmap, and in each run of them the entry sets left in free
// space and the folder data whose folder was lost.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/free_space/free_space_inspector.h"
#include "filesystems/free_space/lost_entry_appender.h"
#include "filesystems/free_space/remnant_plausibility.h"
#include "filesystems/free_space/scan_results.h"
#include "filesystems/listing/entry_checks.h"

namespace orvicel {

class ExfatFreeSpaceInspector final : public FreeSpaceInspector {
 public:
  ExfatFreeSpaceInspector(MountedVolume& volume, ScanResults results, EntryChecks& checks);

  std::uint64_t prepare(FreeSpaceMappingProgress& progress) override;
  bool isFree(std::uint64_t cluster) const override;
  std::uint64_t largestRun() const override;
  void inspectRun(const FreeRun& run) override;

 private:
  void searchEntrySets(std::span<const std::byte> bytes);
  void takeFolderData(std::uint32_t cluster);

  MountedVolume& volume_;
  ScanResults results_;
  EntryChecks& checks_;
  LostEntryAppender appender_;
  const RemnantBounds bounds_;
  ExfatEntrySetContext parser_;
};

}  // namespace orvicel
