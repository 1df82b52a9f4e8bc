// A recorder of what a partition search tells its window.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "scan/partition_search/partition_search.h"

namespace orvicel::test {

class RecordingSearchEvents : public PartitionSearchEvents {
 public:
  // The index argument is dropped; `listed` keeps records in the order the search reports them,
  // which the tests compare with the final list.
  void partitionListed(const VolumeRecord& record, std::size_t) override {
    // Every override takes `mutex` before touching its field, so a test that reads the fields
    // while a search is still running must take it as well.
    std::lock_guard lock(mutex);
    listed.push_back(record);
  }
  void listFull(const VolumeRecord&) override {
    std::lock_guard lock(mutex);
    ++fullReports;
  }
  void sectorPassStarting(std::uint64_t fromSector) override {
    std::lock_guard lock(mutex);
    passStarts.push_back(fromSector);
  }
  void progress(std::uint64_t position, std::uint64_t) override {
    std::lock_guard lock(mutex);
    // Only the latest position is kept; the total is dropped.
    lastProgress = position;
  }
  void searchEnded(PartitionSearchEnd end, std::uint64_t) override {
    std::lock_guard lock(mutex);
    ends.push_back(end);
  }

  std::mutex mutex;
  std::vector<VolumeRecord> listed;
  int fullReports = 0;
  std::vector<std::uint64_t> passStarts;
  std::uint64_t lastProgress = 0;
  std::vector<PartitionSearchEnd> ends;
};

}  // namespace orvicel::test
