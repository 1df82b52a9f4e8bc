// What the deep scan looks for in the free clusters of an NTFS volume: FILE
// records of files and folders the MFT no longer lists (a volume formatted
// again, records of an old MFT). They gather in the MftFreeSpaceList and are
// merged into the EntryList, without duplicates, whenever a run does not
// begin with one, before the scan parks, and at the end: the scan merges
// them (GatheredFinds), since the merge reaches the folder index and the
// windows that show the folders.
#pragma once

#include <memory>

#include "filesystems/free_space/deep_scan_side.h"
#include "filesystems/free_space/free_space_inspector.h"
#include "filesystems/free_space/scan_results.h"
#include "filesystems/ntfs/record_parser.h"

namespace orvicel {

class NtfsFreeSpaceInspector final : public FreeSpaceInspector {
 public:
  NtfsFreeSpaceInspector(MountedVolume& volume, ScanResults results, std::unique_ptr<GatheredFinds> gathered);

  // Maps the bitmap into the allocation map (made here when the mount did
  // not make it) and answers its free clusters; without a bitmap, the last
  // cluster number.
  std::uint64_t prepare(FreeSpaceMappingProgress& progress) override;
  bool isFree(std::uint64_t cluster) const override;
  std::uint64_t largestRun() const override;
  // Where records are larger than clusters, one that begins in a run's last
  // clusters ends behind it: the sectors it may take are read with the run.
  std::uint32_t extraSectors() const override;
  bool stopsAtTotal() const override { return false; }
  void inspectRun(const FreeRun& run) override;
  void finish() override;
  void beforePause() override;

 private:
  MountedVolume& volume_;
  ScanResults results_;
  std::unique_ptr<GatheredFinds> gathered_;
  MftRecordParser parser_;
};

}  // namespace orvicel
