// Thin helpers over list views and their header controls.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::win32 {

// The client width less the other columns among the first columnCount
// becomes the column's width, when that is more than 100 pixels.
void listViewFitColumn(HWND list, int column, int columnCount);

// Widens the column to its widest text or its title, whichever is wider;
// never narrows it.
void listViewWidenToContent(HWND list, int column);

// listViewFitColumn with room kept for the vertical scroll bar while it is
// not shown, so that the last column is not hidden under it once the rows
// outgrow the list.
void listViewFitColumnBesideScrollBar(HWND list, int column, int columnCount);

// The widths of columns 0 to count - 1 added up.
int listViewColumnsWidth(HWND list, int count);

// A new item count for a virtual list, without scrolling; the selected item
// (or none for -1) keeps its selection and focus.
void listViewSetCount(HWND list, int count, int selected);

// The item under the mouse cursor, -1 when none.
int listViewHitTestCursor(HWND list);
bool listViewCursorOnItem(HWND list);

// The item's lParam; -1 when the item cannot be read.
LPARAM listViewItemParam(HWND list, int item);

// Inserts an item with a text and an image; its index, -1 on failure.
int listViewInsertItem(HWND list, int index, std::u16string_view text, int image);

// The ";"-separated titles go to columns 0, 1, 2 ... (column_titles.h).
void setListColumns(HWND list, std::u16string_view titles);

// The bitmap as the list's background, alpha blended and centred.
void setListWatermark(HWND list, HBITMAP bitmap);

// Removes the sort marks of every column.
void clearSortArrows(HWND list);
// Marks the column as sorted, and only it: the header's own arrows with
// common controls 6, else the program's arrow bitmaps (resources 1111 and
// 1112) right of the title.
void setSortArrow(HWND list, int column, bool ascending);
// The program's arrow bitmap, its grey background turned into the system's
// face colour; loaded once and kept for the life of the process.
HBITMAP sortArrowBitmap(bool ascending);

// Whether the process uses common controls 6 (its manifest binds it, or the
// system's comctl32 says so); asked once.
bool isCommonControlsV6();

}  // namespace orvicel::win32
