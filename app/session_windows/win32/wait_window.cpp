/*
 * Shows the FREEDLG wait window and runs a caller's work behind it. runBehindWaitWindow keeps a
 * WaitJob on its stack and opens the dialog modally. init starts a worker that runs the work, sets
 * ran and posts msgWorkEnded, and that message ends the dialog. The caller then joins the worker
 * and runs the work itself when ran is still false, so the work runs once even without a window or
 * a thread.
 */
#include "app/session_windows/win32/wait_window.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/common/product_caption.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/icons/win32/ui_resources.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

constexpr UINT msgWorkEnded = WM_APP + 1;

struct WaitJob {
  std::u16string status;
  // This refers to the caller's function, which outlives the job.
  const std::function<void()>& work;
  std::thread worker;
  bool ran = false;
};

// The job is the caller's, which waits for its worker once the window went.
struct WaitWindow {
  using Slot = BorrowedDialogState<WaitJob>;

  static void init(HWND dialog, WaitJob& job) {
    Slot::keep(dialog, job);
    prepareWaitWindow(dialog, productCaption);
    if (!job.status.empty()) SetDlgItemTextW(dialog, IDC_FREEING_STATUS, asWide(job.status.c_str()));
    ShowWindow(dialog, SW_SHOW);
    try {
      // The lambda captures the job by reference, which holds because the caller joins the worker
      // before the job leaves its scope.
      job.worker = std::thread([&job, dialog] {
        job.work();
        job.ran = true;
        PostMessageW(dialog, msgWorkEnded, 0, 0);
      });
    } catch (const std::system_error&) {
      // Without a thread, the work runs here on the dialog's thread, and the window cannot repaint
      // until it ends.
      job.work();
      job.ran = true;
      EndDialog(dialog, IDOK);
    }
  }

  static std::optional<INT_PTR> handle(HWND dialog, WaitJob&, UINT message, WPARAM, LPARAM) {
    switch (message) {
      case msgWorkEnded:
        EndDialog(dialog, IDOK);
        return TRUE;
      case WM_COMMAND:
        // Escape and the close box: the work goes on, and so does the window.
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

}  // namespace

void prepareWaitWindow(HWND dialog, std::u16string_view title) {
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  applyUiFontToChildren(dialog);
  const std::u16string caption(title);
  SetWindowTextW(dialog, asWide(caption.c_str()));
  HWND animation = GetDlgItem(dialog, IDC_FREEING_ANIMATION);
  SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
               reinterpret_cast<LPARAM>(L"VISTAWAIT"));
  // A repeat count of -1 loops the animation without end, playing from frame 0 to 0xFFFF, the last
  // frame.
  SendMessageW(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
  centerWindow(dialog);
}

void runBehindWaitWindow(HINSTANCE instance, HWND owner, std::u16string_view status, const std::function<void()>& work) {
  WaitJob job{std::u16string(status), work, {}, false};
  DialogBoxParamW(instance, L"FREEDLG", owner, dialogProcedure<WaitWindow, plainDialogTail>,
                  reinterpret_cast<LPARAM>(&job));
  // The worker may still be posting its end message after the dialog has closed, so it is joined
  // before the job goes.
  if (job.worker.joinable()) job.worker.join();
  // ran is false when the dialog never opened, so init never started the work.
  if (!job.ran) work();
}

}  // namespace orvicel::win32
