/*
 * Starts, aborts and joins the thread that runs a recovery and then tells the link it ended. start
 * returns false when the thread cannot be created.
 */
#include "app/recovery_windows/win32/recovery_session.h"

#include <system_error>

namespace orvicel::win32 {

bool RecoverySession::start() {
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

void RecoverySession::abort() {
  recovery.abort();
  link.noSavingWindow();
}

void RecoverySession::join() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace orvicel::win32
