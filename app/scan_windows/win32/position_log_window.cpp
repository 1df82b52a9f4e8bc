#include "app/scan_windows/win32/position_log_window.h"

#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

constexpr UINT msgStatisticDone = WM_APP + 1;

}  // namespace

INT_PTR CALLBACK PositionLogWindow::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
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
    case msgStatisticDone: {
      const std::unique_ptr<MostFrequentGap> best(reinterpret_cast<MostFrequentGap*>(lParam));
      const std::wstring line = std::to_wstring(best->sectors) + L", " + std::to_wstring(best->repeats);
      SendDlgItemMessageW(dialog, IDC_POSITION_LOG_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      MessageBoxW(dialog, L"END", L"", MB_OK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void PositionLogWindow::show(HWND owner, ResultLists& lists, const ClusterPlacement& placement) {
  if (window_ != nullptr && owner_ != owner) close();
  if (window_ == nullptr) {
    window_ = CreateDialogParamW(GetModuleHandleW(nullptr), L"DLGLOG", owner, dialogProc, 0);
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
      auto* best = new (std::nothrow) MostFrequentGap(mostFrequentGap(gaps));
      if (best != nullptr && !PostMessageW(target, msgStatisticDone, 0, reinterpret_cast<LPARAM>(best))) delete best;
      running_ = false;
    });
  } catch (const std::system_error&) {
    running_ = false;
  }
}

void PositionLogWindow::close() {
  if (worker_.joinable()) worker_.join();
  // A result the window did not take any more is freed here.
  MSG pending{};
  while (window_ != nullptr && PeekMessageW(&pending, window_, msgStatisticDone, msgStatisticDone, PM_REMOVE)) {
    delete reinterpret_cast<MostFrequentGap*>(pending.lParam);
  }
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  owner_ = nullptr;
}

}  // namespace orvicel::win32
