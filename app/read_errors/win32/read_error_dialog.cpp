/*
 * Drives the modeless read-error dialogs, one per ReadErrorWindow, each registered in dialogs so
 * other threads can find it. msgShowReadError makes a dialog pull its window's latest report and
 * show itself, and msgShowManyErrorsWarning puts up the warning box over the owner that wParam
 * selects. While visible, a dialog blinks between two warning icons on a timer. Next applies the
 * skip choice and hides it, and Exit acts as readErrorExit decides from the live state of the
 * windows, the reader and the scan.
 */
#include <array>
#include <atomic>
#include <optional>

#include "app/common/win32/system_error_text.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/read_errors/read_error_rules.h"
#include "app/read_errors/win32/read_error_dialog_ids.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/read_error_host.h"
#include "app/read_errors/win32/read_error_messages.h"
#include "app/read_errors/win32/read_error_reports.h"
#include "disk/disk_source.h"

namespace orvicel::win32 {

namespace {

constexpr UINT_PTR blinkTimer = 111;
constexpr UINT blinkInterval = 100;
constexpr int warningIconSize = 48;
constexpr int buttonIconSize = 16;

// Passed by address through CreateDialogParamW; it only has to live until WM_INITDIALOG, which
// runs inside that call.
struct Creation {
  ReadErrorWindow window;
  std::uint32_t systemError;
};

// Owned by the dialog through OwnedDialogState; window picks its slot in dialogs and how Exit is
// labelled.
struct DialogState {
  ReadErrorWindow window = ReadErrorWindow::startWindow;
  HICON blinkNext = nullptr;  // the icon the next tick shows; null while hidden
};

// Indexed by the ReadErrorWindow value, whose three enumerators match the array size.
std::array<std::atomic<HWND>, 3> dialogs{};

using StateSlot = OwnedDialogState<DialogState>;

// Picks one of the two warning icons, by index 0 or anything else; the blink alternates between
// them.
HICON warningIcon(int which) { return uiIcon(MAKEINTRESOURCEW(which == 0 ? 5 : 998), warningIconSize); }

void setText(HWND dialog, int id, std::u16string_view text) {
  // A string_view need not end in a terminator, so a copy supplies one.
  const std::u16string terminated(text);
  SetDlgItemTextW(dialog, id, asWide(terminated.c_str()));
}

void showErrorCode(HWND dialog, std::uint32_t systemError) {
  // Zero leaves the code field as it stands.
  if (systemError == 0) return;
  std::array<char16_t, 512> text{};
  systemErrorText(systemError, text, true);
  SetDlgItemTextW(dialog, IDC_READ_ERROR_CODE, asWide(text.data()));
}

void hide(HWND dialog) { ShowWindow(dialog, SW_HIDE); }

// "Skip read errors" takes effect once the user confirms it.
void applySkipChoice(HWND dialog) {
  // Nothing happens unless the box is checked and skipping is not already on; a No answer unchecks
  // the box so it matches the state.
  if (IsDlgButtonChecked(dialog, IDC_READ_ERROR_SKIP) != BST_CHECKED || readErrorSource().readErrorState().skipReadErrors()) return;
  if (MessageBoxW(dialog, asWide(uiStrings.szSkipErrorsPrompt.data()), asWide(uiStrings.szWarning.data()),
                  MB_YESNO | MB_ICONWARNING) == IDYES) {
    readErrorSource().readErrorState().setSkipReadErrors(true);
  } else {
    CheckDlgButton(dialog, IDC_READ_ERROR_SKIP, BST_UNCHECKED);
  }
}

void onNext(HWND dialog) {
  applySkipChoice(dialog);
  hide(dialog);
}

void onExit(HWND dialog) {
  // The situation is read fresh when Exit is pressed, not when the dialog appeared.
  ReadErrorHost& host = readErrorHost();
  ReadErrorSituation situation;
  situation.partitionSearchVisible = readErrorWindowVisible(ReadErrorWindow::partitionSearch);
  situation.readerWaitingForDevice = readErrorSource().waitingForDevice();
  situation.startWindowVisible = readErrorWindowVisible(ReadErrorWindow::startWindow);
  situation.scanRunning = host.scanRunning();
  situation.scanPauseRequested = host.scanPauseRequested();
  switch (readErrorExit(situation)) {
    case ReadErrorExit::askDeviceWaitQuestion:
      // Stop-all is set, and then the device-wait dialog is sent its Cancel, which asks its own
      // question; this dialog stays as it is.
      readErrorSource().readErrorState().setStopAll(true);
      SendMessageW(diskDisconnectDialog(), WM_COMMAND, IDCANCEL, 0);
      return;
    case ReadErrorExit::stopPartitionSearch:
      readErrorSource().readErrorState().setStopAll(true);
      // All reads are stopped and any device wait ended before the search is told to stop.
      readErrorSource().abortDeviceWait();
      host.stopPartitionSearch();
      hide(dialog);
      return;
    case ReadErrorExit::stopReading:
      readErrorSource().readErrorState().setStopAll(true);
      hide(dialog);
      return;
    case ReadErrorExit::pauseScan:
      // The scan is paused first; then the dialog is hidden and the skip choice applied.
      host.pauseScan();
      hide(dialog);
      applySkipChoice(dialog);
      return;
    case ReadErrorExit::next:
      onNext(dialog);
      return;
  }
}

void onInit(HWND dialog, const Creation& creation) {
  // The state must be set before localizeReadErrorDialog below, which reads window to relabel
  // Exit; if make fails, the dialog is still registered in dialogs.
  if (DialogState* state = StateSlot::make(dialog)) state->window = creation.window;
  dialogs[static_cast<std::size_t>(creation.window)].store(dialog);

  applyUiFontToChildren(dialog);
  centerWindow(dialog);
  if (HFONT bold = uiFonts().bold) {
    for (int id : {IDC_READ_ERROR_DEVICE, IDC_READ_ERROR_TITLE}) {
      SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
    }
  }
  showErrorCode(dialog, creation.systemError);
  const ReadErrorState& errors = readErrorSource().readErrorState();
  // Until a report arrives, the sector field shows the last error the shared state recorded.
  setText(dialog, IDC_READ_ERROR_SECTOR, sectorClusterText(errors.lastErrorSector(), errors.lastErrorCluster()));
  ReadErrorHost& host = readErrorHost();
  // This first Exit state depends only on the scan; onReport recomputes it for this window
  // whenever a report makes the dialog appear.
  EnableWindow(GetDlgItem(dialog, IDC_READ_ERROR_EXIT), host.scanRunning() || host.scanPauseRequested());
  // The drive enumeration reads each disk once: there is nothing to skip.
  if (creation.window == ReadErrorWindow::startWindow) ShowWindow(GetDlgItem(dialog, IDC_READ_ERROR_SKIP), SW_HIDE);
  localizeReadErrorDialog(dialog);

  // Exit pauses the scan in the explorer and stops reading elsewhere.
  const bool explorer = creation.window == ReadErrorWindow::explorer;
  HWND next = GetDlgItem(dialog, IDC_READ_ERROR_NEXT);
  HWND exitButton = GetDlgItem(dialog, IDC_READ_ERROR_EXIT);
  // Each button gets an icon and a second one through themeButtonSetIconEx; the explorer's Exit
  // shows pause icons, the others a door.
  themeButtonSetIcon(next, uiIcon(L"NEXT", buttonIconSize), buttonIconSize, buttonIconSize);
  themeButtonSetIconEx(next, uiIcon(L"NEXT0", buttonIconSize), buttonIconSize, buttonIconSize);
  themeButtonSetIcon(exitButton, uiIcon(explorer ? L"PAUSE" : L"DOOR-OPEN", buttonIconSize), buttonIconSize,
                     buttonIconSize);
  themeButtonSetIconEx(exitButton, uiIcon(explorer ? L"PAUSE0" : L"DOOR-OPEN0", buttonIconSize), buttonIconSize,
                       buttonIconSize);
}

void onShowWindow(HWND dialog, bool shown) {
  DialogState* state = StateSlot::of(dialog);
  if (state == nullptr) return;
  // Hiding clears blinkNext as well as killing the timer, so a tick still pending does nothing.
  if (!shown) {
    state->blinkNext = nullptr;
    KillTimer(dialog, blinkTimer);
    return;
  }
  state->blinkNext = warningIcon(0);
  SetTimer(dialog, blinkTimer, blinkInterval, readErrorBlinkTimerProc);
  // The drive line is taken afresh from the host at each showing.
  setText(dialog, IDC_READ_ERROR_DEVICE, readErrorHost().driveLine());
}

void onReport(HWND dialog) {
  const DialogState* state = StateSlot::of(dialog);
  if (state == nullptr) return;
  // The fields are updated on every report, even while the dialog is visible; only a report that
  // finds it hidden sets Exit and brings it forward.
  const ReadErrorReport report = latestReadErrorReport(state->window);
  showErrorCode(dialog, report.systemError);
  setText(dialog, IDC_READ_ERROR_SECTOR, sectorClusterText(report.sector, report.cluster));
  setText(dialog, IDC_READ_ERROR_COUNT, decimalText(report.errorCount));
  if (IsWindowVisible(dialog)) return;
  ReadErrorHost& host = readErrorHost();
  EnableWindow(GetDlgItem(dialog, IDC_READ_ERROR_EXIT),
               readErrorExitEnabled(state->window, host.scanRunning(), host.scanPauseRequested()));
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
}

// Maps a WarningOwner to the box's owner window: the error dialog itself, the window that owns it,
// or null for the desktop.
HWND warningOwner(HWND dialog, WarningOwner owner) {
  switch (owner) {
    case WarningOwner::explorerErrorDialog:
    case WarningOwner::partitionSearchErrorDialog:
      return dialog;
    case WarningOwner::explorer:
    case WarningOwner::partitionSearch:
      return GetWindow(dialog, GW_OWNER);
    case WarningOwner::desktop:
      break;
  }
  return nullptr;
}

// The dialog stays registered as its window's until it goes.
void onDestroy(HWND dialog) {
  const DialogState* state = StateSlot::of(dialog);
  if (state == nullptr) return;
  HWND self = dialog;
  // Unregisters only if the slot still holds this dialog, then stops the blink.
  dialogs[static_cast<std::size_t>(state->window)].compare_exchange_strong(self, nullptr);
  KillTimer(dialog, blinkTimer);
}

struct ReadErrorDialog {
  using Slot = StateSlot;
  static constexpr auto init = onInit;

  static std::optional<INT_PTR> handle(HWND dialog, DialogState&, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case WM_SHOWWINDOW:
        onShowWindow(dialog, wParam != FALSE);
        // Returns none, so WM_SHOWWINDOW is not reported as handled here.
        return std::nullopt;
      case msgShowReadError:
        onReport(dialog);
        return TRUE;
      case msgShowManyErrorsWarning:
        // wParam carries a WarningOwner value.
        MessageBoxW(warningOwner(dialog, static_cast<WarningOwner>(wParam)),
                    asWide(uiStrings.szDamagedDiskDetectedOnScan.data()), asWide(uiStrings.szWarning.data()),
                    MB_OK | MB_ICONINFORMATION);
        return TRUE;
      case WM_COMMAND:
        // Cancel (Esc or the close box) acts as Next, so the dialog is only hidden, never ended.
        if (LOWORD(wParam) == IDC_READ_ERROR_NEXT || LOWORD(wParam) == IDCANCEL) onNext(dialog);
        if (LOWORD(wParam) == IDC_READ_ERROR_EXIT) onExit(dialog);
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

HWND createReadErrorDialog(HINSTANCE instance, HWND owner, ReadErrorWindow window, std::uint32_t systemError) {
  Creation creation{window, systemError};
  return CreateDialogParamW(instance, L"ERRDLG", owner, readErrorDialogProc, reinterpret_cast<LPARAM>(&creation));
}

void localizeReadErrorDialog(HWND dialog) {
  localizeWindow(dialog, u"WINDOW_READ_ERROR");
  // Outside the explorer Exit stops the reading instead of pausing a scan.
  const DialogState* state = StateSlot::of(dialog);
  // With no state, or in the explorer, Exit keeps the text localizeWindow gave it.
  if (state != nullptr && state->window != ReadErrorWindow::explorer) {
    SetDlgItemTextW(dialog, IDC_READ_ERROR_EXIT, asWide(uiStrings.szPopupBreak.data()));
  }
}

HWND readErrorDialog(ReadErrorWindow window) { return dialogs[static_cast<std::size_t>(window)].load(); }

void CALLBACK readErrorBlinkTimerProc(HWND dialog, UINT, UINT_PTR, DWORD) {
  DialogState* state = StateSlot::of(dialog);
  if (state == nullptr || state->blinkNext == nullptr) return;
  SendDlgItemMessageW(dialog, IDC_READ_ERROR_ICON, STM_SETICON, reinterpret_cast<WPARAM>(state->blinkNext), 0);
  // Flips to the other icon for the next tick; the first tick after showing puts up icon 0.
  state->blinkNext = state->blinkNext == warningIcon(0) ? warningIcon(1) : warningIcon(0);
}

INT_PTR CALLBACK readErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<ReadErrorDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
