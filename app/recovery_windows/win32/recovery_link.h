// The link between the recovery worker and the dialogs in front of it. The
// worker never calls a window synchronously: the bars and the current name
// wait in the SavingMail and a posted message says "look"; the statistics,
// the question about a failed write and the end are posted too. The worker
// waits (on this link, holding no lock) only for what it must know: that
// the saving dialog is up before it saves, and the user's answer when the
// output cannot be written.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "app/recovery_windows/saving_mail.h"
#include "recovery/recovery.h"

namespace orvicel::win32 {

inline constexpr UINT msgRecoveryFileName = 0x540;      // SavingMail's name waits
inline constexpr UINT msgRecoveryFileProgress = 0x541;  // SavingMail::filePercent waits
inline constexpr UINT msgRecoveryProgress = 0x542;      // SavingMail::overallPercent waits
inline constexpr UINT msgStatisticsCounted = 0x546;     // RecoveryLink::statistics() is set
inline constexpr UINT msgStatisticsDone = 0x543;        // the statistics were shown long enough
inline constexpr UINT msgAskWriteFailure = 0x544;       // wParam: 1 when the disk is full; answer through RecoveryLink
inline constexpr UINT msgRecoveryEnded = 0x545;         // the worker is ending
inline constexpr UINT msgEncryptedNotSaved = 0x547;     // RecoveryLink::encryptedNotice() waits; answer through RecoveryLink

class RecoveryLink final : public RecoveryEvents {
 public:
  RecoveryLink();

  // Window side. The dialog the worker's news goes to (the preparing
  // dialog, then the saving dialog); null while neither is up.
  void showIn(HWND window);
  // The saving dialog is up: the worker may save.
  void savingWindowUp(HWND window);
  // No saving dialog will come (the recovery was aborted, or the dialog
  // could not be made): the worker stops waiting for it.
  void noSavingWindow();
  // The user's answer to the question asked (a failed write, an encrypted
  // file not saved): go on without the file, or end the recovery.
  void answerQuestion(WriteFailureAnswer answer);
  // The text of the encrypted file not saved that msgEncryptedNotSaved
  // asks about.
  std::u16string encryptedNotice();
  RecoveryStatistics statistics();
  SavingMail mail;

  // Worker side.
  void statisticsCounted(const RecoveryStatistics& statistics) override;
  void setOverallProgress(std::uint32_t percent) override;
  void entryDone(const RecoveredEntry& entry) override;
  void showCurrentFile(std::u16string_view shownName) override;
  void setFileProgress(std::uint32_t percent) override;
  void unreadableData(const ScanEntry& entry, std::uint64_t fileOffset, std::uint64_t bytes) override;
  void notSaved(const ScanEntry& entry) override;
  void encryptedNotSaved(std::u16string_view path, EncryptedSaveProblem problem) override;
  WriteFailureAnswer outputWriteFailed(bool diskFull) override;
  // The worker's last step.
  void recoveryEnded();

 private:
  void post(UINT message, WPARAM wParam = 0);
  // Posts the question and waits for the user's answer; with no saving
  // dialog up there is nobody to ask and the recovery ends.
  WriteFailureAnswer ask(UINT message, WPARAM wParam);

  const std::chrono::steady_clock::time_point started_;
  std::atomic<HWND> window_{nullptr};
  std::mutex lock_;
  std::condition_variable changed_;
  RecoveryStatistics statistics_;              // under lock_
  std::optional<bool> savingWindowUp_;         // under lock_: set once the saving dialog is up or will not come
  std::optional<WriteFailureAnswer> answer_;   // under lock_
  std::u16string encryptedNotice_;             // under lock_
};

}  // namespace orvicel::win32
