// Indexes into the system's image list of file and folder icons.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvicel::win32 {

// The icon of a file or folder of that name and those attributes; the file
// need not exist.
int shellIconIndex(std::u16string_view name, DWORD attributes);
// The small open-folder form of the same.
int shellOpenIconIndex(std::u16string_view name, DWORD attributes);
// The small icon of a drive by its letter; -1 when the system has none.
int shellDriveIconIndex(char16_t letter);
// The small icon of a special folder (a CSIDL value); -1 when the system
// cannot locate the folder.
int shellSpecialFolderIcon(HWND window, int csidl);

}  // namespace orvicel::win32
