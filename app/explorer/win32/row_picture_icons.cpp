/*
 * Maps a row's picture kind to an index in the shell's small image list: the folder, Recycle Bin
 * and drive indexes are looked up once in the constructor, while named pictures are looked up on
 * each call by name and attributes.
 */
#include "app/explorer/win32/row_picture_icons.h"

#include <commctrl.h>
#include <shlobj.h>

#include "app/layout/win32/shell_icons.h"

namespace orvicel::win32 {

// With no drive letter, drive_ is -1, so a drive picture falls back to the folder.
RowPictureIcons::RowPictureIcons(HWND window, char16_t driveLetter)
    : folder_(shellIconIndex(u"FOLDER", FILE_ATTRIBUTE_DIRECTORY)),
      recycleBin_(shellSpecialFolderIcon(window, CSIDL_BITBUCKET)),
      drive_(driveLetter != 0 ? shellDriveIconIndex(driveLetter) : -1) {}

int RowPictureIcons::index(RowPicture picture, std::u16string_view name, DWORD attributes) const {
  switch (picture) {
    case RowPicture::none: return I_IMAGENONE;
    case RowPicture::named: return shellIconIndex(name, attributes);
    case RowPicture::namedOpen: return shellOpenIconIndex(name, attributes);
    case RowPicture::folder: return folder_;
    // A system without a Recycle Bin (or drive picture) shows the folder.
    case RowPicture::recycleBin: return recycleBin_ >= 0 ? recycleBin_ : folder_;
    case RowPicture::drive: return drive_ >= 0 ? drive_ : folder_;
  }
  return folder_;
}

// Only named pictures change while selected, taking the open icon; every other kind keeps its
// index.
int RowPictureIcons::selectedIndex(RowPicture picture, std::u16string_view name, DWORD attributes) const {
  return index(picture == RowPicture::named ? RowPicture::namedOpen : picture, name, attributes);
}

}  // namespace orvicel::win32
