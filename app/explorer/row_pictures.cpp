/*
 * Chooses a picture by checks in a fixed order: the Recycle Bin case first, then the rows that
 * stand for a folder, then the shell's own picture for the name.
 */
#include "app/explorer/row_pictures.h"

#include "app/explorer/tree_items.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

RowPicture listRowPicture(const ScanEntry& record, std::u16string_view name, bool focused) {
  const bool folder = isFolder(record);
  // A Recycle Bin folder is matched before the dot-record test, so it keeps the bin picture even
  // when it is not a dot-record row.
  if (record.kind == entryKindVirtualRow || (folder && isRecycleBinName(name))) return RowPicture::recycleBin;
  // The folder's own row and ".." carry names of no meaning to the shell.
  if (record.kind >= entryKindDotRecord) return RowPicture::folder;
  return focused ? RowPicture::namedOpen : RowPicture::named;
}

RowPicture treeItemPicture(const TreeItemPlace& place, std::u16string_view name) {
  // The root never takes the Recycle Bin picture; with no drive letter it shows no picture at all.
  if (place.root) return place.onDrive ? RowPicture::drive : RowPicture::none;
  if (place.virtualItem || (place.underRoot && isRecycleBinName(name))) return RowPicture::recycleBin;
  return RowPicture::named;
}

}  // namespace orvicel
