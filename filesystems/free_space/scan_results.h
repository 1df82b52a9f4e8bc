// What a file system's deep-scan inspector reaches of the scan that runs it:
// the lists its finds go into, whether the user stopped the scan, and the
// count of lost entries the scan window shows. The scan hands one in, made
// over the exploration it fills; the inspectors never see the exploration.
// Plain references, so that the checks in the per-cluster loops cost what
// reading the flag costs.
#pragma once

#include <atomic>
#include <cstdint>

#include "filesystems/store/result_lists.h"

namespace orvicel {

class ScanResults {
 public:
  ScanResults(ResultLists& lists, const std::atomic<bool>& stop, std::atomic<std::uint64_t>& lostCount)
      : lists_(lists), stop_(stop), lostCount_(lostCount) {}

  ResultLists& lists() const { return lists_; }
  // The user aborted or the explorer closes: end the current run at once.
  bool stopRequested() const { return stop_.load(); }
  // The flag itself, for a long step that checks it as it goes.
  const std::atomic<bool>& stopFlag() const { return stop_; }
  // One more lost entry went into the lists.
  void countLost() const { lostCount_ += 1; }

 private:
  ResultLists& lists_;
  const std::atomic<bool>& stop_;
  std::atomic<std::uint64_t>& lostCount_;
};

}  // namespace orvicel
