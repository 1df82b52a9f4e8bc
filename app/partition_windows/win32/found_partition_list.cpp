/*
 * Builds and paints the found-partition list view. showFoundPartitions clears the list, rebuilds
 * the five columns for the list's kind, optionally puts every row into one group, and inserts a
 * row per record whose lParam is that record's index. selectedFoundRecord and selectFoundRecord
 * move between rows and records only through that lParam, so they work whatever the row order.
 * drawFoundPartitionRow reads the same lParam to colour each row by its record's look, or by a
 * single colour for a repair list, and repaints the selected row in the system highlight colours.
 */
#include "app/partition_windows/win32/found_partition_list.h"

#include <uxtheme.h>

#include <array>
#include <string>
#include <utility>

#include "app/colors/display_colors.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/partition_windows/found_partition_rows.h"

namespace orvicel::win32 {
namespace {

// addColumns' array, the cell loop in showFoundPartitions and the final column fit all rely on
// this count, so a new column needs all three changed.
constexpr int columnCount = 5;
// The one group id: addGroup creates the group under it, and each row is placed in it whenever a
// group header is given.
constexpr int diskGroup = 901;

void addColumns(HWND list, FoundListKind kind) {
  // The last column is the free space in a repair list and the status otherwise, matching the cell
  // that showFoundPartitions puts there.
  const char16_t* last = kind == FoundListKind::repair ? uiStrings.szFreeColumn.data() : uiStrings.szStatusColumn.data();
  const std::array<std::pair<const char16_t*, int>, columnCount> columns{{{uiStrings.szFoundPartitionColumn.data(), 110},
                                                                         {uiStrings.szFileSystemColumn.data(), 80},
                                                                         {uiStrings.szStartSectorColumn.data(), 90},
                                                                         {uiStrings.szCapacityColumn.data(), 80},
                                                                         {last, 90}}};
  for (int i = 0; i < columnCount; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // Start sector (2), capacity (3) and, in a repair list, free space (4) are right-aligned. The
    // status text and the first two columns stay left-aligned.
    column.fmt = i == 2 || i == 3 || (i == 4 && kind == FoundListKind::repair) ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.pszText = const_cast<wchar_t*>(asWide(columns[static_cast<std::size_t>(i)].first));
    column.cx = columns[static_cast<std::size_t>(i)].second;
    ListView_InsertColumn(list, i, &column);
  }
}

void addGroup(HWND list, const std::u16string& header) {
  // Existing groups are dropped first, so a repeated fill does not insert a second group with the
  // same id.
  ListView_RemoveAllGroups(list);
  LVGROUP group{};
  group.cbSize = sizeof(group);
  group.mask = LVGF_HEADER | LVGF_GROUPID;
  group.pszHeader = const_cast<wchar_t*>(asWide(header.c_str()));
  group.iGroupId = diskGroup;
  SendMessageW(list, LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group));
  ListView_EnableGroupView(list, TRUE);
}

// Without the disk's table a find is judged by its own damage alone.
FoundStatus statusOf(const FoundListContent& content, std::size_t index) {
  // statuses may be shorter than records or empty. For example, with 3 records and no statuses,
  // all three are judged against an empty DiskTable.
  if (index < content.statuses.size()) return content.statuses[index];
  return foundPartitionStatus(content.records[index], DiskTable{});
}

// Listed rows take the palette's colour for existing entries, and the other looks take fixed
// colours. The window text colour after the switch covers any value outside the four cases.
COLORREF colourOf(FoundRowLook look) {
  switch (look) {
    case FoundRowLook::listed:
      return displayColors()[DisplayColor::existing];
    case FoundRowLook::foundThroughMft:
      return RGB(0xFF, 0x90, 0x00);
    case FoundRowLook::lost:
      return RGB(0x00, 0xA0, 0x00);
    case FoundRowLook::overwritten:
      return RGB(0xFF, 0x00, 0x00);
  }
  return GetSysColor(COLOR_WINDOWTEXT);
}

}  // namespace

void showFoundPartitions(HWND list, const FoundListContent& content) {
  SetWindowTheme(list, L"Explorer", nullptr);
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  ListView_DeleteAllItems(list);
  // All columns are removed each time, because the kind can change the last column's header and
  // alignment between calls.
  while (ListView_DeleteColumn(list, 0)) {
  }
  addColumns(list, content.kind);
  if (content.groupHeader) addGroup(list, *content.groupHeader);
  for (std::size_t index = 0; index < content.records.size(); ++index) {
    const FoundPartitionRow row = foundPartitionRow(content.records[index], index, statusOf(content, index));
    LVITEMW item{};
    // The group flag is set only when a header exists; without it the list ignores iGroupId.
    item.mask = LVIF_TEXT | LVIF_PARAM | (content.groupHeader ? LVIF_GROUPID : 0);
    item.iItem = static_cast<int>(index);
    // The record's index travels with the row; the selection and custom-draw code read it back,
    // not the row position.
    item.lParam = static_cast<LPARAM>(index);
    item.iGroupId = diskGroup;
    item.pszText = const_cast<wchar_t*>(asWide(row.label.c_str()));
    // The subitems go to the position the insert reports, which is where the row actually landed.
    const int at = ListView_InsertItem(list, &item);
    const std::u16string& last = content.kind == FoundListKind::repair ? row.free : row.status;
    // Cells are in column order 1 to 4, so column c takes cells[c - 1].
    const std::u16string* cells[] = {&row.fileSystem, &row.startSector, &row.size, &last};
    for (int column = 1; column < columnCount; ++column) {
      ListView_SetItemText(list, at, column, const_cast<wchar_t*>(asWide(cells[column - 1]->c_str())));
    }
  }
  listViewFitColumn(list, columnCount - 1, columnCount);
}

std::optional<std::size_t> selectedFoundRecord(HWND list, std::size_t recordCount) {
  const int item = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (item < 0) return std::nullopt;
  const LPARAM index = listViewItemParam(list, item);
  // Rows whose index falls outside recordCount count as no selection, so the caller never indexes
  // past its records.
  if (index < 0 || static_cast<std::size_t>(index) >= recordCount) return std::nullopt;
  return static_cast<std::size_t>(index);
}

void selectFoundRecord(HWND list, std::size_t index) {
  // Linear search by the stored index rather than row position; if no row carries it, nothing is
  // selected.
  for (int row = 0; row < ListView_GetItemCount(list); ++row) {
    if (listViewItemParam(list, row) != static_cast<LPARAM>(index)) continue;
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, row, FALSE);
    return;
  }
}

LRESULT drawFoundPartitionRow(NMLVCUSTOMDRAW& draw, const FoundListContent& content) {
  // Asking for per-item notifications is what brings the CDDS_ITEMPREPAINT stage below.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const auto item = static_cast<int>(draw.nmcd.dwItemSpec);
  // The selected row is handled before any record colour, so a selected row always shows highlight
  // colours whatever its record's look.
  if ((ListView_GetItemState(draw.nmcd.hdr.hwndFrom, item, LVIS_SELECTED) & LVIS_SELECTED) != 0) {
    // The list paints these colours only when the default selection is
    // taken off the item.
    draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
    draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
    draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    return CDRF_NEWFONT;
  }
  // lItemlParam is the record index stored at insert; the bounds check guards rows from another
  // fill.
  const auto index = static_cast<std::size_t>(draw.nmcd.lItemlParam);
  if (index >= content.records.size()) return CDRF_DODEFAULT;
  if (content.kind == FoundListKind::repair) {
    // Every repair row takes the default palette's deleted colour, derived from the current window
    // text colour, whatever its record's status.
    draw.clrText = defaultDisplayColors(GetSysColor(COLOR_WINDOWTEXT))[DisplayColor::deleted];
  } else {
    draw.clrText = colourOf(foundRowLook(content.records[index], statusOf(content, index)));
  }
  return CDRF_NEWFONT;
}

}  // namespace orvicel::win32
