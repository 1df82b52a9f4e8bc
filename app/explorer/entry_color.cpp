/*
 * Takes the row's colour from the configured colours by its rowLook. Virtual folder rows and links
 * to them then get a fixed colour, and rows in the MFT free-space view get the deleted colour.
 */
#include "app/explorer/entry_color.h"

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

ColorRef entryColor(const ScanEntry& record, std::u16string_view name, const ListingRules& rules,
                    const DisplayColors& colors) {
  ColorRef color = colors[rules.rowLook(record, name)];
  if (record.kind == entryKindVirtualRow || record.kind == entryKindFolderLink) {
    color = record.parentIsRoot == virtualRowRawFiles ? rawFilesNodeColor : folderNodeColor;
  }
  // Applied last, so it overrides both the configured look and the fixed node colours.
  if (record.status == entryStatusMftFreeSpaceView) color = colors[DisplayColor::deleted];
  return color;
}

}  // namespace orvicel
