// Dialog 110, "Display files (filtering)": the modeless window beside the
// explorer that chooses which entries the explorer lists (by kind, state
// and type group) and edits the seven display colours. It lives as long as
// the explorer; hiding it keeps its state. The explorer passes it through
// its message loop's dialog navigation.
#pragma once

#include <windows.h>

#include <string_view>

#include "app/display_filter/display_filter_host.h"
#include "app/display_filter/display_filter_value.h"

namespace orvicel::win32 {

// Makes the dialog, hidden, over `owner` from the stored check states.
// On a volume that is not NTFS the NTFS-only boxes are unchecked and
// disabled. `host` must outlive the dialog. Null when it could not be made.
HWND createDisplayFilterDialog(HINSTANCE instance, HWND owner, DisplayFilterHost& host, bool ntfsVolume);

// Reads the dialog's boxes into the stored check states and its mask, and
// publishes the result (publishedDisplayFilter); returns it. Listing
// threads take the published snapshot, never the dialog: without a dialog,
// or called from any thread but the dialog's, it reads nothing and returns
// the filter published last.
DisplayFilterValue readDisplayFilter(HWND dialog);

// The dialog in the language picked while it is open: its texts, the
// tips of its controls and its context menus.
void relocalizeDisplayFilterDialog(HWND dialog);

INT_PTR CALLBACK displayFilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
