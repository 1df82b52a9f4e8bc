// The scan-mode dialog of a whole disk or a whole image: a partition
// search (deep or fast) or a scan for files (forward or backward), and the
// sector it starts from.
#pragma once

#include <windows.h>

#include "app/startup/outer_loop.h"
#include "disk/volume_record.h"

namespace orvicel::win32 {

// Modal over the owner; true on OK, with state.searchMode and
// state.searchStartSector set; false on Cancel, changing nothing.
bool showScanModeDialog(HWND owner, const VolumeRecord& disk, OuterLoopState& state);

INT_PTR CALLBACK scanModeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
