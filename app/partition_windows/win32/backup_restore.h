// The start window's restore of a partition backup file (".ovb"): the file
// is read and taken apart, the disk its header names is looked for among
// the connected disks and loaded images, every check of the file against
// that disk is shown as its message, the user confirms the disk by name,
// size and sector size, and what the disk holds in those sectors now is
// saved to a new backup in `undoFolder` before anything is written back.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "app/start_window/drive_tables.h"

namespace orvicel::win32 {

void restoreBackupFile(HWND owner, std::u16string_view backupPath, const DriveTables& tables,
                       std::u16string_view undoFolder);

}  // namespace orvicel::win32
