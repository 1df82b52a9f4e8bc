/*
 * Runs the modal disk-choice dialog. chooseIdenticalDisk hands a Choice on its own stack to
 * DialogBoxParamW, and the init step keeps it in the dialog's slot and fills a two-column list
 * with one row per candidate, in candidate order. A double click or OK turns the selected row back
 * into that candidate's drive number through the same order, stores it in picked and ends the
 * dialog. Cancel ends it with picked still empty.
 */
#include "app/start_window/win32/identical_disk_dialog.h"

#include <commctrl.h>

#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

constexpr int nameColumnWidth = 90;
constexpr int indexColumnWidth = 129;

// Lives on chooseIdenticalDisk's stack, which outlasts the dialog because DialogBoxParamW returns
// only once the dialog has ended.
struct Choice {
  const DriveTables& tables;
  std::span<const std::uint32_t> candidates;
  std::optional<std::uint32_t> picked;
};

using ChoiceSlot = BorrowedDialogState<Choice>;

void addColumn(HWND list, int index, std::u16string_view title, int width) {
  std::u16string text(title);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = width;
  // text is a local copy whose buffer stays alive until the insert call returns.
  column.pszText = asWide(text.data());
  ListView_InsertColumn(list, index, &column);
}

void fillList(HWND list, const Choice& choice) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  addColumn(list, 0, uiStrings.szDiskNameColumn.data(), nameColumnWidth);
  addColumn(list, 1, uiStrings.szDiskIndexColumn.data(), indexColumnWidth);
  int row = 0;
  for (const std::uint32_t number : choice.candidates) {
    // at() throws for a number outside the disks table. A slot without a disk still gets a row,
    // with an empty name, so row numbers keep matching candidate positions for pick.
    const auto& disk = choice.tables.disks.at(number);
    const int item = listViewInsertItem(list, row++, disk ? disk->name.get() : std::u16string(), I_IMAGENONE);
    // The second column shows the drive number itself, e.g. candidate 3 reads "3".
    std::wstring index = std::to_wstring(number);
    ListView_SetItemText(list, item, 1, index.data());
  }
}

void initializeDiskChoice(HWND dialog, Choice& choice) {
  ChoiceSlot::keep(dialog, choice);
  localizeWindow(dialog, u"WINDOW_CHOOSE_DISK");
  fillList(GetDlgItem(dialog, IDC_CHOOSE_DISK_LIST), choice);
  applyUiFontToChildren(dialog);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  centerWindow(dialog);
}

int selectedRow(HWND dialog) { return ListView_GetNextItem(GetDlgItem(dialog, IDC_CHOOSE_DISK_LIST), -1, LVNI_SELECTED); }

void pick(HWND dialog, Choice& choice, int row) {
  // Row -1 (no selection, or a double click on empty space) and rows past the candidates do
  // nothing and leave the dialog open.
  if (row < 0 || static_cast<std::size_t>(row) >= choice.candidates.size()) return;
  choice.picked = choice.candidates[static_cast<std::size_t>(row)];
  EndDialog(dialog, IDOK);
}

struct IdenticalDiskDialog {
  using Slot = ChoiceSlot;
  static constexpr auto init = initializeDiskChoice;

  static std::optional<INT_PTR> handle(HWND dialog, Choice& choice, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.idFrom != IDC_CHOOSE_DISK_LIST) return std::nullopt;
        // OK follows the selection: it is greyed whenever no row is selected.
        if (header.code == LVN_ITEMCHANGED) EnableWindow(GetDlgItem(dialog, IDOK), selectedRow(dialog) >= 0);
        if (header.code == NM_DBLCLK) pick(dialog, choice, reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
        // Notifications from the list are answered FALSE, so the list goes on with its own default
        // handling.
        return FALSE;
      }
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
          pick(dialog, choice, selectedRow(dialog));
          return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }
};

INT_PTR CALLBACK identicalDiskDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<IdenticalDiskDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace

std::optional<std::uint32_t> chooseIdenticalDisk(HWND owner, const DriveTables& tables,
                                                 std::span<const std::uint32_t> candidates) {
  Choice choice{tables, candidates, std::nullopt};
  // The dialog's return value is not needed: picked alone tells OK from Cancel, since it stays
  // empty on Cancel or when the box is closed.
  DialogBoxParamW(GetModuleHandleW(nullptr), identicalDiskDialogName, owner, identicalDiskDialogProc,
                  reinterpret_cast<LPARAM>(&choice));
  return choice.picked;
}

}  // namespace orvicel::win32
