/*
 * Owns the recovery's thread. start runs the order, stores the totals and posts the end; abort
 * stops the recovery and releases any wait for the saving dialog.
 */
#include "app/recovery_windows/win32/recovery_worker.h"

#include <system_error>

namespace orvicel::win32 {

bool RecoveryWorker::start() {
  try {
    worker_ = std::thread([this] {
      totals_ = recovery.runRecoveryThread(order_);
      link.recoveryEnded();
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void RecoveryWorker::abort() {
  recovery.abort();
  link.noSavingWindow();
}

void RecoveryWorker::join() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace orvicel::win32
