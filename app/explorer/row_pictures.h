// Which picture a row of the file list and an item of the folder tree
// show, from the shell's small icons: the Recycle Bin for the virtual
// folders and the Recycle Bin's own folders, the drive's picture on the
// tree's root, the folder picture for the rows that lead to a folder, and
// otherwise the picture the shell gives the name.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class RowPicture : std::uint8_t {
  none,
  named,       // the shell's picture for the name and attributes
  namedOpen,   // its open form (a folder's open picture)
  folder,      // a plain folder
  recycleBin,  // the shell's Recycle Bin
  drive,       // the drive the volume is on
};

// A row of the list; `focused`: the row has the list's focus.
RowPicture listRowPicture(const ScanEntry& record, std::u16string_view name, bool focused);

// Where an item of the tree stands.
struct TreeItemPlace {
  bool root = false;
  // The volume has a drive letter whose picture the root takes; an image
  // file or a disk has none.
  bool onDrive = false;
  bool underRoot = false;
  bool virtualItem = false;  // Lost files, Rebuild, RAW files
};

RowPicture treeItemPicture(const TreeItemPlace& place, std::u16string_view name);

}  // namespace orvicel
