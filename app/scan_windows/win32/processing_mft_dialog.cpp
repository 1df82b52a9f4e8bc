/*
 * Runs the modal "Processing MFT" dialog around the MFT pass worker. onInit makes the dialog state
 * (the job, the mailboxes, the worker thread and the device-wait window) and starts readMftThread.
 * The worker's posted messages make handle() read the latest per-mille or sector from MftPassMail;
 * on msgMftPassEnded it joins the worker and ends the dialog. Skip and Abort go through
 * mftButtonAction and stopMftPass, which set the ScanControl flags the pass reads. If the dialog
 * is torn down while the worker runs, onDestroy keeps ending device waits until passEnded is set,
 * then joins.
 */
#include "app/scan_windows/win32/processing_mft_dialog.h"

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/scan_windows/mft_pass_buttons.h"
#include "app/scan_windows/mft_sector_line.h"
#include "app/scan_windows/win32/read_mft_thread.h"
#include "disk/disk_source.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// The progress bar's range is 0 to 1000, so the pass's per-mille values are used as positions
// without scaling.
constexpr unsigned perMilleRange = 1000;
constexpr int buttonIconSize = 16;
// The pause between repeated device-wait aborts while onDestroy waits for passEnded.
constexpr DWORD deviceWaitAbortRepeatMs = 20;

struct DialogState {
  // Owned through OwnedDialogState; the worker holds references to job and mail, so it has to be
  // joined before this state goes away.
  explicit DialogState(MftPassJob& passJob) : job(passJob) {}
  MftPassJob& job;
  MftPassMail mail;
  std::thread worker;
  HWND deviceWait = nullptr;  // the device-disconnected dialog, owned by this one
};

using StateSlot = OwnedDialogState<DialogState>;

void setButtonIcons(HWND dialog, int id, LPCWSTR icon, LPCWSTR disabledIcon) {
  HWND button = GetDlgItem(dialog, id);
  themeButtonSetIcon(button, uiIcon(icon, buttonIconSize), buttonIconSize, buttonIconSize);
  themeButtonSetIconEx(button, uiIcon(disabledIcon, buttonIconSize), buttonIconSize, buttonIconSize);
}

void prepareControls(HWND dialog) {
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendDlgItemMessageW(dialog, IDC_PROCESSING_MFT_PROGRESS, PBM_SETRANGE32, 0, perMilleRange);
  setButtonIcons(dialog, IDOK, L"EXPLORE", L"EXPLORE0");
  setButtonIcons(dialog, IDCANCEL, L"CLOSE", L"CLOSE0");
  addTooltip(dialog, IDOK, sharedTooltipWindow(), uiStrings.mftSkipTooltip.data());
  addTooltip(dialog, IDCANCEL, sharedTooltipWindow(), uiStrings.mftAbortTooltip.data());
  localizeWindow(dialog, u"WINDOW_PROCESSING_MFT");
  applyUiFontToChildren(dialog);
  if (HFONT bold = uiFonts().bold) {
    SendDlgItemMessageW(dialog, IDC_PROCESSING_MFT_SECTOR, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  }
  HWND animation = GetDlgItem(dialog, IDC_PROCESSING_MFT_ANIMATION);
  SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
               reinterpret_cast<LPARAM>(L"SCAN"));
  // A wParam of -1 repeats the clip without end; frames 0 to 0xFFFF span the whole clip.
  SendMessageW(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
  centerWindow(dialog);
}

// The worker starts once the dialog exists, so that it can post to it from
// its first step. Without a state or a thread nothing is read and the
// dialog closes.
void onInit(HWND dialog, MftPassJob& job) {
  DialogState* state = StateSlot::make(dialog, job);
  prepareControls(dialog);
  if (state == nullptr) {
    EndDialog(dialog, IDOK);
    return;
  }
  // Made before the worker starts, so a device wait begun by the first read already has a window
  // that onButton can forward Cancel to.
  state->deviceWait = createDiskDisconnectDialog(GetModuleHandleW(nullptr), dialog);
  try {
    state->worker = std::thread(readMftThread, dialog, std::ref(job), std::ref(state->mail));
  } catch (const std::system_error&) {
    // No thread was made: posting the end message takes the normal ending path, where joinWorker
    // has nothing to join and the dialog closes with IDOK.
    PostMessageW(dialog, msgMftPassEnded, 0, 0);
  }
}

void onButton(HWND dialog, DialogState& state, MftPassButton button) {
  // waitingForDevice is read at the moment of the press, so Abort cancels a device wait that is
  // running at that moment instead of the pass.
  switch (mftButtonAction(button, state.job.volume.source->waitingForDevice())) {
    case MftButtonAction::forwardToDeviceWait:
      // SendMessage runs the device-wait window's Cancel before it returns; the pass buttons stay
      // enabled because the pass itself goes on.
      SendMessageW(state.deviceWait, WM_COMMAND, IDCANCEL, 0);
      return;
    case MftButtonAction::stopPass:
      // The device-wait window stays until this one closes: a wait that
      // begins while the pass winds down must still be cancellable.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
      stopMftPass(state.job.exploration.control, button);
      return;
  }
}

void showSector(HWND dialog, std::uint64_t sector) {
  const std::u16string line = mftSectorStatusLine(uiStrings.szSector.data(), sector);
  SetDlgItemTextW(dialog, IDC_PROCESSING_MFT_SECTOR, asWide(line.c_str()));
}

void joinWorker(DialogState& state) {
  // The worker can be joined only once: the msgMftPassEnded path joins it, and onDestroy then
  // finds nothing left to join.
  if (state.worker.joinable()) state.worker.join();
}

void onDestroy(HWND dialog) {
  // No state means onInit ended the dialog before any worker was made.
  DialogState* state = StateSlot::of(dialog);
  if (state == nullptr) return;
  // Closed from outside before the pass ended: it stops at its next step.
  // A read may still start a wait for the device after one abort (each read
  // begins its wait afresh), so the abort is repeated until the pass ends.
  if (state->worker.joinable()) {
    state->job.exploration.control.mftExploreNow.store(true);
    // Polling passEnded instead of joining at once: a join would block for as long as a read waits
    // for the device.
    while (!state->mail.passEnded.load()) {
      state->job.volume.source->abortDeviceWait();
      Sleep(deviceWaitAbortRepeatMs);
    }
  }
  joinWorker(*state);
}

struct ProcessingMftDialog {
  using Slot = StateSlot;

  static constexpr auto init = onInit;

  static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case WM_WINDOWPOSCHANGED:
        // Keeps the device-wait window centred on this one as it moves; nullopt lets the default
        // handling go on.
        if (state.deviceWait != nullptr) centerWindow(state.deviceWait);
        return std::nullopt;
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) onButton(dialog, state, MftPassButton::skip);
        if (LOWORD(wParam) == IDCANCEL) onButton(dialog, state, MftPassButton::abort);
        return TRUE;
      case msgMftPassProgress:
        SendDlgItemMessageW(dialog, IDC_PROCESSING_MFT_PROGRESS, PBM_SETPOS,
                            static_cast<WPARAM>(state.mail.perMille.take()), 0);
        return TRUE;
      case msgMftPassSector:
        showSector(dialog, state.mail.sector.take());
        return TRUE;
      case msgMftPassEnded:
        // Joined before EndDialog: job.end and passEnded are already set, so the worker is in its
        // last step and the join returns soon.
        joinWorker(state);
        EndDialog(dialog, IDOK);
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

INT_PTR showProcessingMftDialog(HINSTANCE instance, HWND owner, MftPassJob& job) {
  // Done before DialogBoxParam, whose onInit starts the worker, so the pass never starts with a
  // Skip or counters left from an earlier pass.
  resetForMftPass(job.exploration.control);
  // &job arrives with WM_INITDIALOG; the call is modal and the worker is joined before the dialog
  // ends, so the job only has to live until this returns.
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PROCESSING_MFT), owner, processingMftDialogProc,
                         reinterpret_cast<LPARAM>(&job));
}

INT_PTR CALLBACK processingMftDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<ProcessingMftDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
