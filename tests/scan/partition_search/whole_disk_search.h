// The volumes a deep partition search of a whole disk finds, for the tests
// that start from what the search hands the program.
#pragma once

#include <vector>

#include "scan/partition_search/partition_search.h"
#include "tests/scan/partition_search/recording_search_events.h"

namespace orvicel::test {

inline std::vector<VolumeRecord> searchWholeDisk(DiskSectors& disk) {
  PartitionSearchSetup setup;
  setup.imagePath = u"disk.img";
  RecordingSearchEvents events;
  PartitionSearchControl control;
  PartitionSearch search(disk, setup, events, control);
  search.setDepth(PartitionSearchDepth::deep);
  search.run();
  return search.snapshot().found;
}

}  // namespace orvicel::test
