// Reading a list view back the way a user sees it: columns, rows, cell texts,
// selection and check boxes. Rows and columns count from 0; asking for one
// that does not exist throws std::out_of_range rather than returning "".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orvicel::test::gui {

int listViewRowCount(HWND listView);
int listViewColumnCount(HWND listView);

std::vector<std::wstring> listViewColumnTitles(HWND listView);

// The text shown in a cell; column 0 is the item itself, others its subitems.
std::wstring listViewCellText(HWND listView, int row, int column);
std::vector<std::wstring> listViewRowTexts(HWND listView, int row);

bool listViewRowSelected(HWND listView, int row);
std::vector<int> listViewSelectedRows(HWND listView);

// Whether the row's check box (LVS_EX_CHECKBOXES) is ticked.
bool listViewRowChecked(HWND listView, int row);

}  // namespace orvicel::test::gui
