// The driver's partition search: `partitions <image> --deep|--fast` runs
// the search of every sector over a disk image and prints the partitions it
// found, one JSON line each (as `partitions` prints a disk's tables, with
// whether each is marked damaged); with --stop-after it stops once past
// that sector and saves a partition session instead; `partitions --resume
// <session>` continues such a session on the image it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"

namespace orvicel::test {

struct PartitionSearchRequest {
  std::string image;  // not read when resuming: the session names it
  std::uint32_t sectorBytes = 512;
  bool fast = false;
  std::optional<std::uint64_t> stopAfter;
  std::string saveTo;      // with stopAfter
  std::string resumeFrom;  // a partition session to continue
};

// The driver's exit code.
int runPartitionSearch(const PartitionSearchRequest& request);

// A deep search of the whole disk, run to its end: the partitions found.
std::vector<VolumeRecord> searchEverySector(DiskSectors& disk, std::u16string_view image);

}  // namespace orvicel::test
