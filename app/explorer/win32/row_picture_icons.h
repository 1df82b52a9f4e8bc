// The shell's small icons behind the pictures rows and tree items show:
// the ones that depend on no name (the folder, the Recycle Bin, the drive)
// are looked up once, when the explorer's window is made.
#pragma once

#include <windows.h>

#include <string_view>

#include "app/explorer/row_pictures.h"

namespace orvicel::win32 {

class RowPictureIcons {
 public:
  // `driveLetter`: the volume's drive (0: none).
  RowPictureIcons(HWND window, char16_t driveLetter);

  // The index into the shell's small image list; negative for none.
  int index(RowPicture picture, std::u16string_view name, DWORD attributes) const;
  // The picture an item shows while selected (a folder opens).
  int selectedIndex(RowPicture picture, std::u16string_view name, DWORD attributes) const;

 private:
  int folder_;
  int recycleBin_;
  int drive_;
};

}  // namespace orvicel::win32
