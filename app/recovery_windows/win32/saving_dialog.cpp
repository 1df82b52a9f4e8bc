/*
 * Runs the modal dialog that shows a recovery worker's saving progress and relays its questions to
 * the user. showSavingDialog starts it with the worker as its parameter, and dialogProcedure sends
 * initialisation to onSavingInit, each message to SavingDialog::handle and destruction to
 * onDestroy, with DialogState kept in the dialog's state slot. The worker posts messages and
 * leaves the newest values in its mail, which the handlers take. A one-second timer counts the
 * time shown. EndDialog is called only when the state cannot be made at init or when the worker's
 * end message arrives.
 */
#include "app/recovery_windows/win32/saving_dialog.h"

#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/language/ui_string_table.h"
#include "app/recovery_windows/recovery_texts.h"
#include "app/recovery_windows/win32/recovery_dialog_look.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// Marks the elapsed-time timer, so WM_TIMER from any other timer leaves the count alone; onDestroy
// kills the timer by this same id.
constexpr UINT_PTR elapsedTimer = 101;
// One tick a second, so each tick adds exactly one second to the count shown.
constexpr UINT elapsedTimerMs = 1000;

// Owned by the dialog's state slot and holding only a reference to the worker. seconds counts
// timer ticks since init; workerEnded is set by onEnded so that onDestroy does not abort a worker
// that has already finished.
struct DialogState {
  explicit DialogState(RecoveryWorker& recoveryWorker) : worker(recoveryWorker) {}
  RecoveryWorker& worker;
  std::uint64_t seconds = 0;
  bool workerEnded = false;
};

using StateSlot = OwnedDialogState<DialogState>;

// The text comes from the language's elapsed-time template filled with the seconds; init shows 0,
// and the third tick shows 3.
void showElapsed(HWND dialog, std::uint64_t seconds) {
  const std::u16string text = elapsedTimeText(uiStrings.szTimeElapsed.data(), seconds);
  SetDlgItemTextW(dialog, IDC_SAVING_ELAPSED, asWide(text.c_str()));
}

// Both bars get the range 0..100 in prepareControls, so the percent is the filled share itself: 42
// fills 42 of 100.
void setBar(HWND dialog, int id, std::uint64_t percent) {
  SendDlgItemMessageW(dialog, id, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

// The name is taken out of the mail, both at init and on each file-name message.
void showFileName(HWND dialog, SavingMail& mail) {
  const std::u16string name = mail.takeFileName();
  SetDlgItemTextW(dialog, IDC_SAVING_FILE_NAME, asWide(name.c_str()));
}

// ACM_PLAY with a repeat count of -1 loops the clock animation without end, from frame 0 to
// 0xFFFF, meaning its last frame.
void prepareControls(HWND dialog) {
  setThemeButtonIcons(dialog, IDC_SAVING_SKIP, L"SKIP", L"SKIP0");
  setThemeButtonIcons(dialog, IDCANCEL, L"CLOSE", L"CLOSE0");
  SendDlgItemMessageW(dialog, IDC_SAVING_FILE_PROGRESS, PBM_SETRANGE32, 0, 100);
  SendDlgItemMessageW(dialog, IDC_SAVING_TOTAL_PROGRESS, PBM_SETRANGE32, 0, 100);
  finishRecoveryDialog(dialog, u"WINDOW_SAVING");
  showElapsed(dialog, 0);
  HWND animation = GetDlgItem(dialog, IDC_SAVING_ANIMATION);
  SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
               reinterpret_cast<LPARAM>(L"CLOCK"));
  SendMessageW(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
}

// Once up, the dialog lets the worker save, and shows what it already
// put in the mail.
void onSavingInit(HWND dialog, RecoveryWorker& worker) {
  // make is null when the state cannot be made; the worker is then aborted and the dialog ends
  // with IDCANCEL before any timer or link is set up.
  DialogState* state = StateSlot::make(dialog, worker);
  prepareControls(dialog);
  if (state == nullptr) {
    worker.abort();
    EndDialog(dialog, IDCANCEL);
    return;
  }
  SetTimer(dialog, elapsedTimer, elapsedTimerMs, nullptr);
  // The three takes that follow also pick up a name and percents that the worker left in the mail
  // before it knew of this window.
  worker.link.savingWindowUp(dialog);
  showFileName(dialog, worker.link.mail);
  setBar(dialog, IDC_SAVING_FILE_PROGRESS, worker.link.mail.filePercent.take());
  setBar(dialog, IDC_SAVING_TOTAL_PROGRESS, worker.link.mail.overallPercent.take());
}

// The buttons are disabled so neither Skip nor Abort can be pressed again; the dialog stays up
// until the worker's end message.
void onAbort(HWND dialog, RecoveryWorker& worker) {
  worker.recovery.abort();
  EnableWindow(GetDlgItem(dialog, IDC_SAVING_SKIP), FALSE);
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
}

// A question of the worker's (a failed write, an encrypted file not
// saved), answered OK (go on without the file) or Cancel (end the
// recovery). It is the dialog's own, so it stays in front of it; the
// worker waits for the answer. A file that fails at once may ask before
// the dialog was first shown: it shows first, so the box does not stand
// alone.
void askGoOnOrEnd(HWND dialog, RecoveryWorker& worker, std::u16string_view text, std::u16string_view caption,
                  UINT icon) {
  ShowWindow(dialog, SW_SHOW);
  const std::u16string question(text);
  const std::u16string title(caption);
  const int pressed = MessageBoxW(dialog, asWide(question.c_str()), asWide(title.c_str()), MB_OKCANCEL | icon);
  // Only OK keeps the recovery going; Cancel or any other result of the box ends it.
  const WriteFailureAnswer answer = pressed == IDOK ? WriteFailureAnswer::skipFile : WriteFailureAnswer::abortRecovery;
  // The abort comes before the answer, so the recovery is already marked aborted when the waiting
  // worker resumes.
  if (answer == WriteFailureAnswer::abortRecovery) onAbort(dialog, worker);
  worker.link.answerQuestion(answer);
}

// The flag is set first, so the destroy that follows EndDialog does not abort. join waits for the
// worker to finish; the bars are filled only for a recovery that was not aborted, and IDOK is
// returned in either case.
void onEnded(HWND dialog, DialogState& state) {
  RecoveryWorker& worker = state.worker;
  state.workerEnded = true;
  worker.join();
  if (!worker.recovery.aborted()) {
    setBar(dialog, IDC_SAVING_FILE_PROGRESS, 100);
    setBar(dialog, IDC_SAVING_TOTAL_PROGRESS, 100);
  }
  EndDialog(dialog, IDOK);
}

void onDestroy(HWND dialog) {
  KillTimer(dialog, elapsedTimer);
  DialogState* state = StateSlot::of(dialog);
  // Null when init could not make the state; there is then nothing to abort or unlink.
  if (state == nullptr) return;
  // Closed from outside before the worker ended: it stops at its next chunk.
  if (!state->workerEnded) state->worker.abort();
  state->worker.link.showIn(nullptr);
}

struct SavingDialog {
  using Slot = StateSlot;

  static constexpr auto init = onSavingInit;

  static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM) {
    RecoveryWorker& worker = state.worker;
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SAVING_SKIP) worker.recovery.skipCurrentFile();
        if (LOWORD(wParam) == IDCANCEL) onAbort(dialog, worker);
        return TRUE;
      case WM_TIMER:
        // Incremented before showing, so the first tick shows 1 second.
        if (wParam == elapsedTimer) showElapsed(dialog, ++state.seconds);
        return TRUE;
      case msgRecoveryFileName:
        showFileName(dialog, worker.link.mail);
        return TRUE;
      case msgRecoveryFileProgress:
        setBar(dialog, IDC_SAVING_FILE_PROGRESS, worker.link.mail.filePercent.take());
        return TRUE;
      case msgRecoveryProgress:
        setBar(dialog, IDC_SAVING_TOTAL_PROGRESS, worker.link.mail.overallPercent.take());
        return TRUE;
      case msgAskWriteFailure:
        // A nonzero wParam chooses the other variant of the write-failure question.
        askGoOnOrEnd(dialog, worker, writeFailureQuestion(wParam != 0), uiStrings.szWarning.data(), MB_ICONWARNING);
        return TRUE;
      case msgEncryptedNotSaved:
        askGoOnOrEnd(dialog, worker, worker.link.encryptedNotice(), uiStrings.szEfsFileDetected.data(),
                     MB_ICONINFORMATION);
        return TRUE;
      case msgRecoveryEnded:
        onEnded(dialog, state);
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

INT_PTR showSavingDialog(HWND owner, RecoveryWorker& worker) {
  // The worker's address travels as the creation parameter and reaches onSavingInit through the
  // slot.
  return showRecoveryDialog(owner, IDD_SAVING, savingDialogProc, &worker);
}

INT_PTR CALLBACK savingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<SavingDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
