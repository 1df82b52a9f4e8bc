// The shell's image lists of file icons at their four sizes, and the one
// the thumbnail view draws type icons from. They belong to the shell: the
// program only releases the references it took.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace orvicel::win32 {

struct SystemImageLists {
  HIMAGELIST small = nullptr;
  HIMAGELIST large = nullptr;
  HIMAGELIST extraLarge = nullptr;  // 48 pixels; may be missing
  HIMAGELIST jumbo = nullptr;       // 256 pixels; may be missing
  HIMAGELIST thumbnails = nullptr;  // jumbo, else extra large, else large
  int largeIconSize = 32;
  int tileSize = 32;                // 128 with the jumbo list
};

SystemImageLists loadSystemImageLists();
void releaseSystemImageLists(SystemImageLists& lists);

}  // namespace orvicel::win32
