// One recovery from the preparing dialog to the end of the saving dialog:
// the worker thread, the recovery it runs and its link to the dialogs.
#pragma once

#include <thread>

#include "app/recovery_windows/win32/recovery_link.h"
#include "recovery/recovery.h"

namespace orvicel::win32 {

class RecoveryWorker {
 public:
  RecoveryWorker(const RecoveryOptions& options, RecoveryOrder order)
      : recovery(link, options), order_(std::move(order)) {}
  ~RecoveryWorker() { join(); }
  RecoveryWorker(const RecoveryWorker&) = delete;
  RecoveryWorker& operator=(const RecoveryWorker&) = delete;

  // Starts the worker, which counts, saves unless aborted, and posts
  // msgRecoveryEnded as its last step. False when no thread could be made.
  bool start();
  // Ends the recovery at its next chunk; a worker waiting for the saving
  // dialog goes on to its end.
  void abort();
  void join();
  // How the files ended; read once the worker was joined.
  const RecoveryTotals& totals() const { return totals_; }

  RecoveryLink link;
  Recovery recovery;

 private:
  RecoveryOrder order_;
  RecoveryTotals totals_;  // written by the worker, read after join
  std::thread worker_;
};

}  // namespace orvicel::win32
