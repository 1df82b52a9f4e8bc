// The start window's list view and tab control over the drive tables: the
// columns, the groups and items of a tab, the row colours and the sort of a
// column header click.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "app/start_window/drive_list_rows.h"

namespace orvicel::win32 {

struct DriveListView {
  HWND list = nullptr;
  HWND tabs = nullptr;
  DriveTab tab = DriveTab::all;
  DriveListSort sort;
  std::vector<DriveListItem> items;  // by table row of the items shown
};

// Columns, extended styles, the shell's small icons and the tab captions.
void prepareDriveListView(DriveListView& view);

// Rebuilds the list for the current tab from the tables.
void fillDriveListView(DriveListView& view, const DriveTables& tables);

// The NM_CUSTOMDRAW answer that colours the rows.
LRESULT drawDriveListItem(const DriveListView& view, const DriveTables& tables, NMLVCUSTOMDRAW& draw);

// A column header click: sorts, or asks for table order again (true: the
// caller refreshes the tables).
bool sortDriveListView(DriveListView& view, const DriveTables& tables, int column);

}  // namespace orvicel::win32
