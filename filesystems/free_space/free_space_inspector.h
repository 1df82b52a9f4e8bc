// What the deep scan asks of each file-system family while it walks the
// clusters the volume marks free: which clusters are free, how many it
// reads at once, and what the family finds in a run of them (lost FAT
// folders and directory entries, exFAT entry sets, NTFS FILE records).
// The scan loop itself (reading ahead, handing every run to the carving
// engine, progress, pause, resume) is the same for all.
#pragma once

#include <cstdint>
#include <span>

#include "filesystems/free_space/free_space_map.h"

namespace orvicel {

// One run of consecutive free clusters as read.
struct FreeRun {
  std::uint64_t firstCluster = 0;
  std::uint64_t clusterCount = 0;
  std::uint64_t firstSector = 0;  // volume sector of the first cluster
  // The run's clusters followed by the family's extra sectors; whatever
  // lay past the volume's end or could not be read is zeros.
  std::span<const std::uint8_t> bytes;
};

class FreeSpaceInspector {
 public:
  virtual ~FreeSpaceInspector() = default;

  // Prepares the scan (NTFS maps its bitmap here, telling `progress` how
  // far it is on a large volume) and answers the number of free clusters
  // it will walk; 0 ends the scan at once, unfinished.
  virtual std::uint64_t prepare(FreeSpaceMappingProgress& progress) = 0;
  // Whether cluster n is free for the scan.
  virtual bool isFree(std::uint64_t cluster) const = 0;
  // The most clusters one run reads; at least 1.
  virtual std::uint64_t largestRun() const = 0;
  // Sectors read behind each run so that a record that starts near its end
  // can be parsed whole.
  virtual std::uint32_t extraSectors() const { return 0; }
  // Whether the walk ends once the free clusters counted reach the total
  // (FAT, exFAT) or only at the last cluster (NTFS).
  virtual bool stopsAtTotal() const { return true; }

  // Looks at one run and appends what it finds to the exploration's lists.
  virtual void inspectRun(const FreeRun& run) = 0;
  // After the last run of a scan that was not aborted.
  virtual void finish() {}
  // The scan is about to park: whatever the family still holds back goes
  // into the exploration's lists now, since a session saved while the scan
  // waits continues behind the runs already walked.
  virtual void beforePause() {}
};

}  // namespace orvicel
