/*
 * Fills and drives the start window's list view of drives and its tab strip. prepareDriveListView
 * sets the style, image list, columns and tabs once. fillDriveListView rebuilds the groups and
 * rows for the current tab from DriveTables and keeps the built items in view.items. Each row's
 * item parameter is its index into tables.volumes. Custom drawing and the sort comparator use that
 * index to find both the DriveListItem and its volume record, so view.items must stay in step with
 * what the list shows.
 */
#include "app/start_window/win32/drive_list_view.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/shell_icons.h"

namespace orvicel::win32 {

namespace {

// English; the language file's "#11" and "#1113" replace them.
constexpr const wchar_t* columnTitles[] = {L"Drive", L"File system", L"Capacity", L"Free"};
// Widths in pixels at 96 DPI, one per column title, scaled in prepareDriveListView.
constexpr int columnWidths[] = {90, 129, 95, 122};
constexpr int columnCount = 4;
constexpr int standardDpi = 96;
constexpr const wchar_t* tabCaptions[driveTabCount] = {
    L"All", L"Drives", L"Physical Drives", L"SD Cards / Pendrive", L"USB", L"RAID", L"CD /DVD", L"Images"};

// LVM_SORTITEMS hands the comparator only one value, so the view and the tables travel together
// behind a pointer to this.
struct SortCall {
  const DriveListView* view;
  const DriveTables* tables;
};

// A linear search by table row; null when the list holds a row that view.items no longer has.
const DriveListItem* itemOfRow(const DriveListView& view, LPARAM row) {
  for (const DriveListItem& item : view.items) {
    if (static_cast<LPARAM>(item.row) == row) return &item;
  }
  return nullptr;
}

int CALLBACK compareItems(LPARAM first, LPARAM second, LPARAM call) {
  const auto& [view, tables] = *reinterpret_cast<const SortCall*>(call);
  const DriveListItem* a = itemOfRow(*view, first);
  const DriveListItem* b = itemOfRow(*view, second);
  // Rows that are not found compare equal, leaving their relative order to the list view.
  if (a == nullptr || b == nullptr) return 0;
  return compareDriveRows(tables->volumes[a->row], tables->volumes[b->row], *a, *b, view->sort);
}

void insertGroups(HWND list, DriveTab tab, const DriveTables& tables) {
  // The headers come from the UI string table, so the group names follow the loaded language.
  const FixedGroupHeaders headers{uiStrings.szSystemDrivesString.data(), uiStrings.szVirtualDrivesString.data(),
                                  uiStrings.szPhysicalDrivesString.data()};
  for (DriveListGroup& group : driveListGroups(tab, tables, headers)) {
    LVGROUP entry{};
    entry.cbSize = sizeof(entry);
    entry.mask = LVGF_HEADER | LVGF_GROUPID;
    entry.pszHeader = asWide(group.header.data());
    entry.iGroupId = group.id;
    // Index -1 appends each group after the ones already inserted.
    SendMessageW(list, LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&entry));
  }
}

int iconOf(const DriveListItem& item, const VolumeRecord& row) {
  const std::u16string root =
      item.letterIcon ? std::u16string{static_cast<char16_t>(row.driveLetter), u':', u'\\'} : u"C:\\";
  return shellIconIndex(root, FILE_ATTRIBUTE_DIRECTORY);
}

void setSubItem(HWND list, int index, int column, const std::u16string& text) {
  LVITEMW sub{};
  sub.iSubItem = column;
  sub.pszText = const_cast<wchar_t*>(asWide(text.c_str()));
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
}

void insertItem(HWND list, const DriveListItem& item, const VolumeRecord& row) {
  LVITEMW entry{};
  // The group id is sent only for items that have a group; for the others iGroupId's 0 is ignored
  // because the flag is off.
  entry.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | (item.group ? LVIF_GROUPID : 0);
  // Inserting at the current count appends, which keeps the rows in the order of view.items.
  entry.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  entry.pszText = const_cast<wchar_t*>(asWide(item.name.c_str()));
  entry.lParam = static_cast<LPARAM>(item.row);
  entry.iImage = iconOf(item, row);
  entry.iGroupId = item.group.value_or(0);
  const auto index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
  // A failed insert leaves no row, so its sub-items are skipped.
  if (index < 0) return;
  setSubItem(list, index, 1, item.fileSystem);
  setSubItem(list, index, 2, item.capacity);
  setSubItem(list, index, 3, item.freeSpace);
}

}  // namespace

void prepareDriveListView(DriveListView& view) {
  SetWindowTheme(view.list, L"Explorer", nullptr);
  SendMessageW(view.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_BORDERSELECT);
  // Without a system small image list the rows get no icons, but they are still inserted.
  if (HIMAGELIST small = uiResources().systemLists.small) {
    SendMessageW(view.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
  }
  SendMessageW(view.list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  SendMessageW(view.list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
  // The widths are for 96 DPI; a larger screen font gets wider columns.
  HDC screen = GetDC(view.list);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : standardDpi;
  if (screen != nullptr) ReleaseDC(view.list, screen);
  for (int column = 0; column < columnCount; ++column) {
    LVCOLUMNW record{};
    record.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    record.pszText = const_cast<wchar_t*>(columnTitles[column]);
    // MulDiv scales and rounds: at 144 DPI a 90-pixel column becomes 135.
    record.cx = MulDiv(columnWidths[column], dpi, standardDpi);
    record.iSubItem = column;
    SendMessageW(view.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&record));
  }
  for (int tab = 0; tab < driveTabCount; ++tab) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(tabCaptions[tab]);
    SendMessageW(view.tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  }
}

void fillDriveListView(DriveListView& view, const DriveTables& tables) {
  // Redraw stays off while the list is emptied and refilled, so the list is drawn once, at the
  // invalidation at the end.
  SendMessageW(view.list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(view.list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(view.list, LVM_REMOVEALLGROUPS, 0, 0);
  // Group view is turned back on at each fill because sortDriveListView turns it off.
  SendMessageW(view.list, LVM_ENABLEGROUPVIEW, TRUE, 0);
  insertGroups(view.list, view.tab, tables);
  view.items = driveListItems(view.tab, tables);
  for (const DriveListItem& item : view.items) insertItem(view.list, item, tables.volumes[item.row]);
  // Names of drives and images are shown whole; the last column takes
  // what is left.
  for (int column = 0; column < columnCount - 1; ++column) listViewWidenToContent(view.list, column);
  listViewFitColumn(view.list, columnCount - 1, columnCount);
  SendMessageW(view.list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view.list, nullptr, TRUE);
}

LRESULT drawDriveListItem(const DriveListView& view, const DriveTables& tables, NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Asks for a notification for each item, so each row's text colour can be set.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const auto row = static_cast<std::size_t>(draw.nmcd.lItemlParam);
      // Rows no longer in view.items, or beyond the volume table, are drawn with the default
      // colour.
      if (itemOfRow(view, draw.nmcd.lItemlParam) == nullptr || row >= tables.volumes.size()) return CDRF_DODEFAULT;
      const std::optional<ColorRef> color = driveRowColor(tables.volumes[row], displayColors());
      draw.clrText = color ? static_cast<COLORREF>(*color) : GetSysColor(COLOR_WINDOWTEXT);
      // CDRF_NEWFONT tells the list view that this item's text colour was changed.
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

bool sortDriveListView(DriveListView& view, const DriveTables& tables, int column) {
  // Groups are switched off before sorting, so the sorted rows form one run instead of staying
  // inside their groups.
  SendMessageW(view.list, LVM_ENABLEGROUPVIEW, FALSE, 0);
  view.sort.clicked(column);
  // In table order no comparison runs: the arrows are cleared and the result is true, with the
  // rows left as they are.
  if (view.sort.direction == SortDirection::tableOrder) {
    clearSortArrows(view.list);
    return true;
  }
  setSortArrow(view.list, column, view.sort.direction == SortDirection::ascending);
  SortCall call{&view, &tables};
  // The SortCall on the stack is enough, because the sent LVM_SORTITEMS runs every comparison
  // before it returns.
  SendMessageW(view.list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&call), reinterpret_cast<LPARAM>(compareItems));
  return false;
}

}  // namespace orvicel::win32
