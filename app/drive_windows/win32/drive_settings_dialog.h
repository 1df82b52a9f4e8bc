// Dialog 107, "Advanced drive settings": how one drive is mounted and
// scanned (its file system untouched, another one formatted over it, or
// damaged, read forward or in reverse; the kind and cluster size it had;
// carving by content on or off).
#pragma once

#include <windows.h>

#include <string_view>

#include "disk/drive_settings.h"

namespace orvicel::win32 {

// Modal over the owner, captioned with the drive's title. True on OK, with
// the choices written into `settings`; false on Cancel, changing nothing.
bool showDriveSettingsDialog(HWND owner, DriveSettings& settings, std::u16string_view driveTitle);

INT_PTR CALLBACK driveSettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvicel::win32
