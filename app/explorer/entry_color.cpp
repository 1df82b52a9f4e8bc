#include "app/explorer/entry_color.h"

#include "app/explorer/explorer_rows.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

ColorRef ntfsColor(const ScanEntry& record, std::u16string_view name, const DisplayColors& colors) {
  if (record.kind >= entryKindDotRecord) return colors[DisplayColor::existing];
  if (record.status < entryStatusFullyFree) return colors[DisplayColor::overwritten];
  const std::uint32_t attributes = ntfsAttributes(record);
  DisplayColor color = DisplayColor::existing;
  if (record.kind != entryKindCarved && name.starts_with(u'$')) {
    color = DisplayColor::special;
  } else if ((attributes & ntfsAttributeEncrypted) != 0) {
    color = DisplayColor::encrypted;
  } else if ((attributes & ntfsAttributeCompressed) != 0) {
    color = DisplayColor::compressed;
  } else if (record.status == entryStatusFullyFree || record.status == entryStatusNotComputable ||
             record.status == 252 || record.status == 253) {
    color = DisplayColor::deleted;
  }
  if (record.kind == entryKindLikelyOverwritten) color = DisplayColor::notDetected;
  return colors[color];
}

}  // namespace

ColorRef entryColor(const ScanEntry& record, std::u16string_view name, ListingFamily family,
                    const DisplayColors& colors) {
  ColorRef color = 0;
  if (family == ListingFamily::ntfs) {
    color = ntfsColor(record, name, colors);
  } else {
    if (record.kind == entryKindOverwritten || record.kind == entryKindLikelyOverwritten) {
      if (record.status == entryStatusMftFreeSpaceView) return colors[DisplayColor::deleted];
      return colors[record.kind == entryKindOverwritten ? DisplayColor::overwritten : DisplayColor::notDetected];
    }
    const bool deleted = record.deleted == 1 || record.allocated == 0;
    color = colors[deleted ? DisplayColor::deleted : DisplayColor::existing];
  }
  if (record.kind == entryKindVirtualRow || record.kind == entryKindFolderLink) {
    color = record.parentIsRoot == virtualRowRawFiles ? rawFilesNodeColor : folderNodeColor;
  }
  if (record.status == entryStatusMftFreeSpaceView) color = colors[DisplayColor::deleted];
  return color;
}

}  // namespace orvicel
