/*
 * Hands one yes/no answer from a window's thread to a waiting worker under one mutex; once
 * withdrawn, every wait ends with No.
 */
#include "app/scan_windows/pending_answer.h"

namespace orvicel {

bool PendingAnswer::wait() {
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [this] { return answer_.has_value() || withdrawn_; });
  const bool yes = answer_.value_or(false) && !withdrawn_;
  // Reset, so the next question waits for an answer of its own.
  answer_.reset();
  return yes;
}

void PendingAnswer::answer(bool yes) {
  {
    const std::lock_guard lock(mutex_);
    answer_ = yes;
  }
  answered_.notify_all();
}

void PendingAnswer::withdraw() {
  {
    const std::lock_guard lock(mutex_);
    withdrawn_ = true;
  }
  answered_.notify_all();
}

}  // namespace orvicel
