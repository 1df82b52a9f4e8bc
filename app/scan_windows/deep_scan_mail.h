// What the deep scan's worker hands the window in front of it: the newest
// progress (each number in a mailbox, so a fast scan never floods the
// window's queue), the position a session saved now would continue from,
// the NTFS volumes the scan met on the disk, that found folder records
// joined the lists, and the answer to the question at the end.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "app/scan_windows/latest_value_mailbox.h"
#include "app/scan_windows/pending_answer.h"
#include "disk/volume_record.h"
#include "scan/deep/deep_scan.h"

namespace orvicel {

class DeepScanMail {
 public:
  // Worker: stores the progress; true when the window must be told (no
  // progress message is on its way).
  bool putProgress(const DeepScanProgress& progress);
  // Window, on the progress message: the newest progress.
  DeepScanProgress takeProgress();

  // Worker, after every run.
  void keepPosition(const DeepScanPosition& position);
  // Any thread: the position the last run reached (zeros before the first).
  DeepScanPosition position() const;

  // Worker: a volume met; true when the window must be told (no message
  // about volumes met is on its way).
  bool putPartitionMet(const VolumeRecord& record);
  // Window, on that message: the volumes met since the last take.
  std::vector<VolumeRecord> takePartitionsMet();

  // Worker: found records were merged into the lists; true when the window
  // must be told (no message about merges is on its way).
  bool putEntriesMerged() { return !entriesMerged_.exchange(true); }
  // Window, on that message: the merges it covers are taken.
  void takeEntriesMerged() { entriesMerged_.store(false); }

  PendingAnswer saveSession;

 private:
  LatestValueMailbox percent_;
  LatestValueMailbox bytesPassed_;
  LatestValueMailbox lostCount_;
  LatestValueMailbox rawCount_;
  mutable std::mutex positionMutex_;
  DeepScanPosition position_;
  std::mutex partitionsMutex_;
  std::vector<VolumeRecord> partitionsMet_;
  std::atomic<bool> entriesMerged_{false};
};

}  // namespace orvicel
