/*
 * Runs the position-gap statistic on a worker thread and shows its result in the modeless DLGLOG
 * dialog. show() makes the dialog, clears its list and starts the worker unless one is running;
 * the worker stores its MostFrequentGap under resultLock_ and posts msgStatisticDone, and the
 * dialog's procedure then calls addResultLine, which takes the result and appends "<sectors>,
 * <repeats>". running_ and result_ are the state shared by both threads. close() joins the worker
 * before it destroys the dialog, and the destructor calls close().
 */
#include "app/scan_windows/win32/position_log_window.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// Posted by the worker once result_ holds a fresh statistic; it lies in the WM_APP range kept for
// an application's own messages.
constexpr UINT msgStatisticDone = WM_APP + 1;

}  // namespace

// The dialog is this object's, which outlives it.
struct PositionLogWindow::Procedure {
  using Slot = BorrowedDialogState<PositionLogWindow>;

  static void init(HWND dialog, PositionLogWindow& log) {
    // Keeps the borrowed log with the dialog so that handle() receives it with each later message.
    Slot::keep(dialog, log);
    applyUiFontToChildren(dialog);
    centerWindow(dialog);
    if (HFONT bold = uiFonts().bold) {
      SendDlgItemMessageW(dialog, IDC_POSITION_LOG_LIST, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    }
  }

  static std::optional<INT_PTR> handle(HWND dialog, PositionLogWindow& log, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case WM_COMMAND:
        // Escape and the close box hide it: each showing is a new statistic.
        if (LOWORD(wParam) == IDCANCEL) ShowWindow(dialog, SW_HIDE);
        return TRUE;
      case msgStatisticDone:
        log.addResultLine();
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

void PositionLogWindow::addResultLine() {
  std::optional<MostFrequentGap> best;
  {
    const std::lock_guard guard(resultLock_);
    // Taken and cleared under the lock, so a second msgStatisticDone with no new result adds no
    // line.
    best = std::exchange(result_, std::nullopt);
  }
  if (!best) return;
  const std::wstring line = std::to_wstring(best->sectors) + L", " + std::to_wstring(best->repeats);
  SendDlgItemMessageW(window_, IDC_POSITION_LOG_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  MessageBoxW(window_, L"END", L"", MB_OK);
}

void PositionLogWindow::show(HWND owner, ResultLists& lists, const ClusterPlacement& placement) {
  // A different owner gets a new dialog: close() first waits for any running statistic, then
  // destroys the old one.
  if (window_ != nullptr && owner_ != owner) close();
  if (window_ == nullptr) {
    window_ = CreateDialogParamW(GetModuleHandleW(nullptr), L"DLGLOG", owner, dialogProcedure<Procedure, plainDialogTail>,
                                  reinterpret_cast<LPARAM>(this));
    owner_ = owner;
    if (window_ == nullptr) return;
  }
  ShowWindow(window_, SW_SHOW);
  // A statistic is still running: the window is only shown, and that statistic's line arrives when
  // it posts.
  if (running_.load()) return;
  // A finished worker must still be joined before worker_ is assigned again, because assigning to
  // a joinable std::thread terminates the program.
  if (worker_.joinable()) worker_.join();
  SendDlgItemMessageW(window_, IDC_POSITION_LOG_LIST, LB_RESETCONTENT, 0, 0);
  MessageBoxW(window_, L"START", L"", MB_OK);
  running_ = true;
  // Copied so the worker posts to the dialog it started under, even if window_ changes later.
  const HWND target = window_;
  try {
    // placement is captured by copy and lists by reference, which is why show() requires lists to
    // outlive the statistic.
    worker_ = std::thread([this, target, &lists, placement] {
      std::vector<std::uint64_t> gaps = positionGaps(lists, placement);
      {
        const std::lock_guard guard(resultLock_);
        result_ = mostFrequentGap(gaps);
      }
      PostMessageW(target, msgStatisticDone, 0, 0);
      running_ = false;
    });
  } catch (const std::system_error&) {
    running_ = false;
  }
}

void PositionLogWindow::close() {
  if (worker_.joinable()) worker_.join();
  destroyWindow();
}

void PositionLogWindow::destroyWindow() {
  // IsWindow covers a dialog that the system already destroyed together with its owner.
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  owner_ = nullptr;
}

}  // namespace orvicel::win32
