// MOUNTNTFSDLG: an NTFS volume whose boot sector is gone, placed by hand on
// a listed drive from the sector where it starts, for the given number of
// sectors and cluster size.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

#include "app/start_window/drive_tables.h"
#include "disk/drive_settings.h"

namespace orvicel::win32 {

// Modal over the owner, offering every row of the volume table with
// `selectedRow` picked. The row chosen, with `settings` written to mount
// the volume placed there; none on Cancel, changing nothing.
std::optional<std::size_t> showMountNtfsDialog(HWND owner, const DriveTables& tables,
                                               std::optional<std::size_t> selectedRow, DriveSettings& settings);

INT_PTR CALLBACK mountNtfsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
