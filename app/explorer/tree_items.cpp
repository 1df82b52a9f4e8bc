#include "app/explorer/tree_items.h"

#include <array>

#include "app/explorer/entry_color.h"
#include "core/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

constexpr std::uint32_t rootAttributeCompressed = 0x800;

bool isDotOrDotDot(std::u16string_view name) {
  if (name.ends_with(u' ')) name.remove_suffix(1);
  return name == u"." || name == u"..";
}

}  // namespace

bool isRecycleBinName(std::u16string_view name) {
  constexpr std::array<std::u16string_view, 3> names{u"Recycled", u"Recycler", u"$Recycle.Bin"};
  for (const std::u16string_view recycle : names) {
    if (sameNameIgnoringCase(name, recycle)) return true;
  }
  return false;
}

bool becomesTreeItem(const ScanEntry& record, std::u16string_view name, ListingFamily family) {
  // Rows that stand for a folder itself (its own row, a virtual folder) are
  // never items of their own.
  if ((record.attribute & attributeFolder) == 0 || record.kind >= entryKindDotRecord || isDotOrDotDot(name)) {
    return false;
  }
  if (family == ListingFamily::ntfs) return true;
  const bool lostName = record.deleted != 0 && name == u"?" && record.size.get() == 0;
  return (record.attribute & attributeVolumeLabel) == 0 && !lostName;
}

TreeState treeStateOf(const ScanEntry& record, std::u16string_view name, ListingFamily family) {
  if (isRecycleBinName(name)) return TreeState::recycleBin;
  if (family == ListingFamily::ntfs) {
    if (record.status < entryStatusFullyFree) return TreeState::broken;
    const std::uint32_t attributes = ntfsAttributes(record);
    if ((attributes & ntfsAttributeCompressed) != 0) return TreeState::compressed;
    if ((attributes & ntfsAttributeEncrypted) != 0) return TreeState::encrypted;
    return record.status == entryStatusFullyFree ? TreeState::deleted : TreeState::existing;
  }
  if (record.kind == entryKindOverwritten) return TreeState::broken;
  return record.deleted != 0 || record.allocated == 0 ? TreeState::deleted : TreeState::existing;
}

ColorRef treeItemColor(const TreeItemLook& item, const DisplayColors& colors, ColorRef windowText) {
  if (item.root) {
    if (!item.rootAttributes) return colors[DisplayColor::deleted];
    return (*item.rootAttributes & rootAttributeCompressed) != 0 ? colors[DisplayColor::compressed] : windowText;
  }
  if (item.rawFilesNode) return rawFilesNodeColor;
  if (item.folderNode) return folderNodeColor;
  if (item.text.starts_with(u'$')) return colors[DisplayColor::special];
  switch (item.state) {
    case TreeState::deleted: return colors[DisplayColor::deleted];
    case TreeState::broken: return colors[DisplayColor::overwritten];
    case TreeState::compressed: return colors[DisplayColor::compressed];
    case TreeState::encrypted: return colors[DisplayColor::encrypted];
    default: return colors[DisplayColor::existing];
  }
}

}  // namespace orvicel
