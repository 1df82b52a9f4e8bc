#include "app/recovery_windows/win32/recovery_link.h"

#include <thread>

#include "app/recovery_windows/recovery_texts.h"

namespace orvicel::win32 {
namespace {

// The statistics stay in front long enough to be read, however quickly
// they were counted.
constexpr std::chrono::milliseconds statisticsShownAtLeast{750};

}  // namespace

RecoveryLink::RecoveryLink() : started_(std::chrono::steady_clock::now()) {}

void RecoveryLink::showIn(HWND window) { window_.store(window); }

void RecoveryLink::savingWindowUp(HWND window) {
  // The window first, then the mail taken right after: news put
  // before this posts nothing (no window), news put after posts to it.
  showIn(window);
  const std::lock_guard guard(lock_);
  savingWindowUp_ = true;
  changed_.notify_all();
}

// A question about a failed write has no window to ask it either: the
// recovery ends.
void RecoveryLink::noSavingWindow() {
  const std::lock_guard guard(lock_);
  savingWindowUp_ = false;
  answer_ = WriteFailureAnswer::abortRecovery;
  changed_.notify_all();
}

void RecoveryLink::answerQuestion(WriteFailureAnswer answer) {
  const std::lock_guard guard(lock_);
  answer_ = answer;
  changed_.notify_all();
}

std::u16string RecoveryLink::encryptedNotice() {
  const std::lock_guard guard(lock_);
  return encryptedNotice_;
}

RecoveryStatistics RecoveryLink::statistics() {
  const std::lock_guard guard(lock_);
  return statistics_;
}

void RecoveryLink::post(UINT message, WPARAM wParam) {
  if (HWND window = window_.load()) PostMessageW(window, message, wParam, 0);
}

void RecoveryLink::statisticsCounted(const RecoveryStatistics& statistics) {
  {
    const std::lock_guard guard(lock_);
    statistics_ = statistics;
  }
  post(msgStatisticsCounted);
  std::this_thread::sleep_until(started_ + statisticsShownAtLeast);
  post(msgStatisticsDone);
  // The preparing dialog closes on the message; the saving dialog comes
  // up unless the user aborted, and the saving waits for it.
  std::unique_lock guard(lock_);
  changed_.wait(guard, [this] { return savingWindowUp_.has_value(); });
}

void RecoveryLink::setOverallProgress(std::uint32_t percent) {
  if (mail.overallPercent.put(percent)) post(msgRecoveryProgress);
}

// The explorer redraws the rows when the recovery has ended; the saving
// dialog shows no list of what was saved.
void RecoveryLink::entryDone(const RecoveredEntry&) {}

void RecoveryLink::showCurrentFile(std::u16string_view shownName) {
  if (mail.filePercent.put(0)) post(msgRecoveryFileProgress);
  if (mail.putFileName(shownName)) post(msgRecoveryFileName);
}

void RecoveryLink::setFileProgress(std::uint32_t percent) {
  if (mail.filePercent.put(percent)) post(msgRecoveryFileProgress);
}

// Unreadable ranges are saved as zeros and counted in the recovery's
// totals; the saving dialog has no place for them.
void RecoveryLink::unreadableData(const ScanEntry&, std::uint64_t, std::uint64_t) {}

void RecoveryLink::notSaved(const ScanEntry&) {}

WriteFailureAnswer RecoveryLink::ask(UINT message, WPARAM wParam) {
  std::unique_lock guard(lock_);
  if (savingWindowUp_ != true) return WriteFailureAnswer::abortRecovery;
  answer_.reset();
  guard.unlock();
  post(message, wParam);
  guard.lock();
  changed_.wait(guard, [this] { return answer_.has_value(); });
  return *answer_;
}

// Each file is told: it counts as not saved, and a silent one would look
// recovered. The window ends the recovery itself when the user cancels.
void RecoveryLink::encryptedNotSaved(std::u16string_view path, EncryptedSaveProblem problem) {
  {
    const std::lock_guard guard(lock_);
    encryptedNotice_ = encryptedNotSavedText(path, problem);
  }
  ask(msgEncryptedNotSaved, 0);
}

WriteFailureAnswer RecoveryLink::outputWriteFailed(bool diskFull) { return ask(msgAskWriteFailure, diskFull ? 1 : 0); }

void RecoveryLink::recoveryEnded() { post(msgRecoveryEnded); }

}  // namespace orvicel::win32
