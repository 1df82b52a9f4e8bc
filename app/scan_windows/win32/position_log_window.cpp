#include "app/scan_windows/win32/position_log_window.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/controls/win32/dialog_state.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

constexpr UINT msgStatisticDone = WM_APP + 1;

using WindowSlot = BorrowedDialogState<PositionLogWindow>;

}  // namespace

INT_PTR CALLBACK PositionLogWindow::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      WindowSlot::keep(dialog, *reinterpret_cast<PositionLogWindow*>(lParam));
      applyUiFontToChildren(dialog);
      centerWindow(dialog);
      if (HFONT bold = uiFonts().bold) {
        SendDlgItemMessageW(dialog, IDC_POSITION_LOG_LIST, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
      }
      return TRUE;
    case WM_COMMAND:
      // Escape and the close box hide it: each showing is a new statistic.
      if (LOWORD(wParam) == IDCANCEL) ShowWindow(dialog, SW_HIDE);
      return TRUE;
    case msgStatisticDone:
      if (PositionLogWindow* log = WindowSlot::of(dialog)) log->addResultLine();
      return TRUE;
    default:
      return FALSE;
  }
}

void PositionLogWindow::addResultLine() {
  std::optional<MostFrequentGap> best;
  {
    const std::lock_guard guard(resultLock_);
    best = std::exchange(result_, std::nullopt);
  }
  if (!best) return;
  const std::wstring line = std::to_wstring(best->sectors) + L", " + std::to_wstring(best->repeats);
  SendDlgItemMessageW(window_, IDC_POSITION_LOG_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  MessageBoxW(window_, L"END", L"", MB_OK);
}

void PositionLogWindow::show(HWND owner, ResultLists& lists, const ClusterPlacement& placement) {
  if (window_ != nullptr && owner_ != owner) close();
  if (window_ == nullptr) {
    window_ = CreateDialogParamW(GetModuleHandleW(nullptr), L"DLGLOG", owner, dialogProc, reinterpret_cast<LPARAM>(this));
    owner_ = owner;
    if (window_ == nullptr) return;
  }
  ShowWindow(window_, SW_SHOW);
  if (running_.load()) return;
  if (worker_.joinable()) worker_.join();
  SendDlgItemMessageW(window_, IDC_POSITION_LOG_LIST, LB_RESETCONTENT, 0, 0);
  MessageBoxW(window_, L"START", L"", MB_OK);
  running_ = true;
  const HWND target = window_;
  try {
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
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  owner_ = nullptr;
}

}  // namespace orvicel::win32
