// Result lists for an inspector under test, with the stop flag and the
// lost count a scan would hand it: what the scan's exploration gives an
// inspector, without the scan.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "filesystems/free_space/scan_results.h"
#include "filesystems/store/result_lists.h"

namespace orvicel::test {

class FoundLists {
 public:
  // Created and freed under their walk lock, as the lists demand.
  FoundLists() {
    const std::lock_guard walking(lists.resultsWalkLock);
    created_ = createResultLists(lists) == 1;
  }
  ~FoundLists() {
    const std::lock_guard walking(lists.resultsWalkLock);
    freeResultLists(lists);
  }
  FoundLists(const FoundLists&) = delete;
  FoundLists& operator=(const FoundLists&) = delete;

  bool created() const { return created_; }
  ScanResults results() { return {lists, stop, lostCount}; }

  ResultLists lists;
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> lostCount{0};

 private:
  bool created_ = false;
};

}  // namespace orvicel::test
