/*
 * Runs the modeless dialog shown while a reader waits for a vanished device. The reader shows and
 * hides it with msgDeviceWaitShow and msgDeviceWaitHide, and Cancel asks whether to give up. The
 * live handle is kept in an atomic so other threads can find it through diskDisconnectDialog.
 */
#include <atomic>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/read_errors/win32/read_error_dialog_ids.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/read_error_host.h"
#include "app/read_errors/win32/read_error_messages.h"
#include "disk/disk_source.h"

#include <commctrl.h>

namespace orvicel::win32 {

namespace {

constexpr UINT marqueeInterval = 30;
// Set at WM_INITDIALOG and cleared at WM_DESTROY; null while no dialog exists.
std::atomic<HWND> current{nullptr};

// Cancel (the close box or Esc) while a reader waits: stop everything?
void askToStop(HWND dialog) {
  // Without a pending wait there is nothing to stop, so no question is asked.
  if (!readErrorSource().waitingForDevice()) return;
  if (MessageBoxW(dialog, asWide(uiStrings.szDiskDisconnectQuestion.data()),
                  asWide(uiStrings.szWaitingForDevice.data()), MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // Yes ends the device wait first and then aborts all reading through the host.
    readErrorSource().cancelDeviceWait();
    readErrorHost().abortAll();
  }
}

void showForWait(HWND dialog, bool withDriveName) {
  if (withDriveName) {
    const std::u16string name = readErrorHost().driveName();
    // An empty drive name leaves the group box with its current text.
    if (!name.empty()) SetDlgItemTextW(dialog, IDC_DEVICE_WAIT_GROUP, asWide(name.c_str()));
  }
  ShowWindow(dialog, SW_SHOWNORMAL);
  SetForegroundWindow(dialog);
}

}  // namespace

HWND createDiskDisconnectDialog(HINSTANCE instance, HWND owner) {
  return CreateDialogParamW(instance, L"DISKDISCONNECTDLG", owner, diskDisconnectDialogProc, 0);
}

HWND diskDisconnectDialog() { return current.load(); }

void localizeDiskDisconnectDialog(HWND dialog) { localizeWindow(dialog, u"WINDOW_DISK_DISCONNECT"); }

INT_PTR CALLBACK diskDisconnectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      current.store(dialog);
      localizeDiskDisconnectDialog(dialog);
      applyUiFontToChildren(dialog);
      return TRUE;
    case WM_SHOWWINDOW:
      // The marquee is started again each time the dialog becomes visible.
      if (wParam != FALSE) SendDlgItemMessageW(dialog, IDC_DEVICE_WAIT_PROGRESS, PBM_SETMARQUEE, TRUE, marqueeInterval);
      return FALSE;
    case msgDeviceWaitShow:
      showForWait(dialog, wParam != 0);
      return TRUE;
    case msgDeviceWaitHide:
      ShowWindow(dialog, SW_HIDE);
      return TRUE;
    case WM_COMMAND:
      // The reader shows and hides the dialog; it is never ended.
      if (LOWORD(wParam) == IDCANCEL) askToStop(dialog);
      return TRUE;
    case WM_DESTROY: {
      HWND self = dialog;
      // The handle is cleared only if it still names this dialog, so a newer dialog's handle is
      // not erased.
      current.compare_exchange_strong(self, nullptr);
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace orvicel::win32
