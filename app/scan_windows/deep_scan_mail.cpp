#include "app/scan_windows/deep_scan_mail.h"

#include <algorithm>
#include <utility>

namespace orvicel {

// Every number is put before the answer is given: one message then covers
// all four, and a number whose mailbox was emptied in between is taken by
// the message that empties the others (at worst a value is shown twice).
bool DeepScanMail::putProgress(const DeepScanProgress& progress) {
  bool tell = percent_.put(progress.percent);
  tell = bytesPassed_.put(progress.bytesPassed) || tell;
  tell = lostCount_.put(progress.lostCount) || tell;
  tell = rawCount_.put(progress.rawCount) || tell;
  return tell;
}

DeepScanProgress DeepScanMail::takeProgress() {
  DeepScanProgress progress;
  progress.percent = static_cast<std::uint32_t>(std::min<std::uint64_t>(percent_.take(), 100));
  progress.bytesPassed = bytesPassed_.take();
  progress.lostCount = lostCount_.take();
  progress.rawCount = rawCount_.take();
  return progress;
}

void DeepScanMail::keepPosition(const DeepScanPosition& position) {
  const std::lock_guard lock(positionMutex_);
  position_ = position;
}

DeepScanPosition DeepScanMail::position() const {
  const std::lock_guard lock(positionMutex_);
  return position_;
}

bool DeepScanMail::putPartitionMet(const VolumeRecord& record) {
  const std::lock_guard lock(partitionsMutex_);
  partitionsMet_.push_back(record);
  return partitionsMet_.size() == 1;
}

std::vector<VolumeRecord> DeepScanMail::takePartitionsMet() {
  const std::lock_guard lock(partitionsMutex_);
  return std::exchange(partitionsMet_, {});
}

}  // namespace orvicel
