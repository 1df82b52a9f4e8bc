#include "app/partition_windows/win32/found_partition_list.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <array>
#include <string>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/partition_windows/found_partition_rows.h"

namespace orvicel::win32 {
namespace {

constexpr int columnCount = 5;

void addColumns(HWND list) {
  const std::array<std::pair<const char16_t*, int>, columnCount> columns{{{uiStrings.szFoundPartitionColumn.data(), 110},
                                                                         {uiStrings.szFileSystemColumn.data(), 80},
                                                                         {uiStrings.szStartSectorColumn.data(), 90},
                                                                         {uiStrings.szCapacityColumn.data(), 80},
                                                                         {uiStrings.szStatusColumn.data(), 80}}};
  for (int i = 0; i < columnCount; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = i == 2 || i == 3 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.pszText = const_cast<wchar_t*>(asWide(columns[static_cast<std::size_t>(i)].first));
    column.cx = columns[static_cast<std::size_t>(i)].second;
    ListView_InsertColumn(list, i, &column);
  }
}

}  // namespace

void showFoundPartitions(HWND list, std::span<const VolumeRecord> records) {
  SetWindowTheme(list, L"Explorer", nullptr);
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  addColumns(list);
  for (std::size_t index = 0; index < records.size(); ++index) {
    const FoundPartitionRow row = foundPartitionRow(records[index], index);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(index);
    item.lParam = static_cast<LPARAM>(index);
    item.pszText = const_cast<wchar_t*>(asWide(row.label.c_str()));
    const int at = ListView_InsertItem(list, &item);
    const std::u16string* cells[] = {&row.fileSystem, &row.startSector, &row.size, &row.status};
    for (int column = 1; column < columnCount; ++column) {
      ListView_SetItemText(list, at, column, const_cast<wchar_t*>(asWide(cells[column - 1]->c_str())));
    }
  }
  listViewFitColumn(list, columnCount - 1, columnCount);
}

std::optional<std::size_t> selectedFoundRecord(HWND list, std::size_t recordCount) {
  const int item = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (item < 0) return std::nullopt;
  LVITEMW row{};
  row.mask = LVIF_PARAM;
  row.iItem = item;
  if (!ListView_GetItem(list, &row) || row.lParam < 0 || static_cast<std::size_t>(row.lParam) >= recordCount)
    return std::nullopt;
  return static_cast<std::size_t>(row.lParam);
}

}  // namespace orvicel::win32
