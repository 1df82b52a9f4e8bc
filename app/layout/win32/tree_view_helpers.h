// Thin helpers over tree views with check boxes (state images 1 and 2).
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace orvicel::win32 {

// State image value + 1; nothing for a null item.
void treeSetCheckState(HWND tree, HTREEITEM item, int value);
// No state image at all.
void treeClearCheckState(HWND tree, HTREEITEM item);
// State image - 1: 0 unchecked, 1 checked, -1 none; 0 for a null item.
int treeGetCheckState(HWND tree, HTREEITEM item);

// The first child of the parent whose lParam is the value; null when none.
HTREEITEM treeFindChild(HWND tree, HTREEITEM parent, LPARAM value);

}  // namespace orvicel::win32
