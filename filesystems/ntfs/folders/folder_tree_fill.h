// Bringing the explorer's folder tree up to date with the EntryList after
// free-space finds were merged into it: folders that gained sub-folders
// get their expand mark, and the top folder of the tree gets the folders
// it is missing. The tree itself is the explorer's; it is reached through
// FolderTree so that the walk stays portable.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// A tree item; 0 is none.
using FolderTreeItem = std::uintptr_t;

class FolderTree {
 public:
  virtual ~FolderTree() = default;
  virtual FolderTreeItem firstChild(FolderTreeItem item) = 0;
  virtual FolderTreeItem nextSibling(FolderTreeItem item) = 0;
  virtual FolderTreeItem parent(FolderTreeItem item) = 0;
  // The item the root folder's folders hang under.
  virtual FolderTreeItem rootItem() = 0;
  // Items of the explorer's own special folders (Lost files, RAW files...).
  virtual bool isSpecial(FolderTreeItem item) = 0;
  virtual NtfsFolderRef folderRef(FolderTreeItem item) = 0;
  virtual bool hasChildrenMark(FolderTreeItem item) = 0;
  virtual void setHasChildrenMark(FolderTreeItem item) = 0;
  // The tree judges the folder's state picture by its own rule, the one
  // its expansions follow.
  virtual void insertFolder(FolderTreeItem under, const ScanEntry& folder, std::u16string_view name) = 0;
};

// Whether the folder lists at least one folder (listed from the
// exploration whose parent index `folders` is, as below).
bool ntfsFolderHasSubfolders(NtfsFolderIndex& folders, const ScanEntry& folder);

// Walks the items from `first` on, with their siblings and children, then
// adds to the parent of the first item walked (the root item when there
// was none) the folders it does not show yet.
void fillFolderTree(NtfsFolderIndex& folders, FolderTree& tree, FolderTreeItem first);

}  // namespace orvicel
