/*
 * Runs the modal dialog shown while the recovery worker counts what it is about to save. Init
 * points the worker's link at this window and then starts the worker. The handler for
 * msgStatisticsCounted fills the list from the link's statistics and fills the bar. The handler
 * for msgStatisticsDone detaches the link and closes the dialog with IDOK. Abort only asks the
 * recovery to stop; the dialog closes only when msgStatisticsDone arrives.
 */
#include "app/recovery_windows/win32/preparing_dialog.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/recovery_windows/recovery_texts.h"
#include "app/recovery_windows/win32/recovery_dialog_look.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

constexpr int titleColumnWidth = 120;
constexpr int valueColumnWidth = 70;

using WorkerSlot = BorrowedDialogState<RecoveryWorker>;

void addColumn(HWND list, int index, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_SUBITEM;
  column.cx = width;
  column.iSubItem = index;
  ListView_InsertColumn(list, index, &column);
}

// Rewrites only the value column of the rows prepareList inserted, in the order statisticsRows
// gives. std::to_string yields ASCII digits, so widening each char to char16_t is exact.
void showStatistics(HWND dialog, const RecoveryStatistics& statistics) {
  HWND list = GetDlgItem(dialog, IDC_PREPARING_STATISTICS);
  int row = 0;
  for (const StatisticsRow& shown : statisticsRows(statistics)) {
    const std::string digits = std::to_string(shown.value);
    std::u16string value(digits.begin(), digits.end());
    ListView_SetItemText(list, row, 1, asWide(value.data()));
    ++row;
  }
}

void prepareList(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_PREPARING_STATISTICS);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ListView_SetBkColor(list, face);
  ListView_SetTextBkColor(list, face);
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
  addColumn(list, 0, titleColumnWidth);
  addColumn(list, 1, valueColumnWidth);
  int row = 0;
  // Titles come from the rows of default statistics, and showStatistics then fills their values
  // from the same defaults.
  for (const StatisticsRow& shown : statisticsRows({})) listViewInsertItem(list, row++, shown.title, -1);
  showStatistics(dialog, {});
}

void onPreparingInit(HWND dialog, RecoveryWorker& worker) {
  setThemeButtonIcons(dialog, IDCANCEL, L"CLOSE", L"CLOSE0");
  // The range is 0 to 100. The bar jumps straight to 100 when the statistics arrive.
  SendDlgItemMessageW(dialog, IDC_PREPARING_PROGRESS, PBM_SETRANGE32, 0, 100);
  finishRecoveryDialog(dialog, u"WINDOW_PREPARING");
  prepareList(dialog);
  // The link points here before the worker starts, so the worker's first posts reach this window.
  worker.link.showIn(dialog);
  // Without a worker nothing is saved: the recovery ends as aborted.
  if (!worker.start()) {
    // abort also tells the link that no saving window will come. The posted msgStatisticsDone
    // closes the dialog through the usual path.
    worker.abort();
    PostMessageW(dialog, msgStatisticsDone, 0, 0);
  }
}

// The worker is the caller's: nothing is let go with the window.
struct PreparingDialog {
  using Slot = WorkerSlot;

  static void init(HWND dialog, RecoveryWorker& worker) { onPreparingInit(dialog, WorkerSlot::keep(dialog, worker)); }

  static std::optional<INT_PTR> handle(HWND dialog, RecoveryWorker& worker, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
          worker.recovery.abort();
          // Disabled so the abort is requested only once. The dialog still waits for
          // msgStatisticsDone to close.
          EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        }
        // Every command is reported as handled, not only Abort.
        return TRUE;
      case msgStatisticsCounted:
        showStatistics(dialog, worker.link.statistics());
        SendDlgItemMessageW(dialog, IDC_PREPARING_PROGRESS, PBM_SETPOS, 100, 0);
        return TRUE;
      case msgStatisticsDone:
        // Detached before closing, so the worker's posts go nowhere until the saving dialog calls
        // showIn again through savingWindowUp.
        worker.link.showIn(nullptr);
        EndDialog(dialog, IDOK);
        return TRUE;
      default:
        return std::nullopt;
    }
  }
};

}  // namespace

INT_PTR showPreparingDialog(HWND owner, RecoveryWorker& worker) {
  return showRecoveryDialog(owner, IDD_PREPARING, preparingDialogProc, &worker);
}

INT_PTR CALLBACK preparingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<PreparingDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
