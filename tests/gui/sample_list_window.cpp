/*
 * Builds the sample window: a host window holding a report-style list view inset 8 pixels on each
 * side, with check boxes, full-row selection and grid lines. The columns and then the rows are
 * filled in from the header's tables. Each insertion is checked against its expected index, and a
 * mismatch throws std::runtime_error.
 */
#include "tests/gui/sample_list_window.h"

#include <commctrl.h>

#include <stdexcept>

namespace orvicel::test::gui {
namespace {

// Pixel widths, one per entry of kSampleColumnTitles; the column loop indexes both by the same
// number, so they must stay the same length.
constexpr int kColumnWidths[] = {190, 100, 130};

void addColumns(HWND listView) {
  for (int column = 0; column < static_cast<int>(kSampleColumnTitles.size()); ++column) {
    // A copy, because LVCOLUMNW takes a non-const text pointer while the table is const.
    std::wstring title = kSampleColumnTitles[static_cast<std::size_t>(column)];
    LVCOLUMNW format{};
    format.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    format.pszText = title.data();
    format.cx = kColumnWidths[column];
    format.iSubItem = column;
    if (ListView_InsertColumn(listView, column, &format) != column) {
      throw std::runtime_error("LVM_INSERTCOLUMN failed");
    }
  }
}

void addRows(HWND listView) {
  for (int row = 0; row < static_cast<int>(kSampleRows.size()); ++row) {
    std::vector<std::wstring> cells = kSampleRows[static_cast<std::size_t>(row)];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = cells[0].data();
    if (ListView_InsertItem(listView, &item) != row) {
      throw std::runtime_error("LVM_INSERTITEM failed");
    }
    // Column 0 is the item itself, set by the insertion; the remaining cells are subitems set
    // afterwards.
    for (int column = 1; column < static_cast<int>(cells.size()); ++column) {
      ListView_SetItemText(listView, row, column, cells[static_cast<std::size_t>(column)].data());
    }
  }
}

}  // namespace

SampleListWindow createSampleListWindow() {
  constexpr SIZE kClientSize{460, 180};
  SampleListWindow sample{createHostWindow(kSampleWindowTitle, kClientSize), nullptr};
  sample.listView = createChildControl(sample.window.get(), WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER,
                                       kSampleListViewId, RECT{8, 8, kClientSize.cx - 8, kClientSize.cy - 8});
  ListView_SetExtendedListViewStyle(sample.listView, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  addColumns(sample.listView);
  addRows(sample.listView);
  return sample;
}

}  // namespace orvicel::test::gui
