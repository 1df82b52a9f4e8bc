/*
 * Decides how a listing's records appear in the folder tree. becomesTreeItem rejects anything that
 * is not a folder, the rows that stand for a folder, and dot names, then defers to the file
 * system's rules. treeStateOf maps a name and the rules' look to a state picture. treeItemColor
 * picks the text colour in a fixed precedence: the root, the RAW files item, the folder items, a
 * leading "$", and then the state.
 */
#include "app/explorer/tree_items.h"

#include <array>

#include "app/explorer/entry_color.h"
#include "core/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

// Tested against the root's attributes to colour the root as compressed.
constexpr std::uint32_t rootAttributeCompressed = 0x800;

bool isDotOrDotDot(std::u16string_view name) {
  // A single trailing blank is dropped first, so ". " and ".. " also count; a name with two
  // trailing blanks does not.
  if (name.ends_with(u' ')) name.remove_suffix(1);
  return name == u"." || name == u"..";
}

}  // namespace

bool isRecycleBinName(std::u16string_view name) {
  constexpr std::array<std::u16string_view, 3> names{u"Recycled", u"Recycler", u"$Recycle.Bin"};
  for (const std::u16string_view recycle : names) {
    // The comparison ignores case, so "RECYCLER" and "$recycle.bin" both match.
    if (sameNameIgnoringCase(name, recycle)) return true;
  }
  return false;
}

bool becomesTreeItem(const ScanEntry& record, std::u16string_view name, const ListingRules& rules) {
  // Rows that stand for a folder itself (its own row, a virtual folder) are
  // never items of their own.
  if (!isFolder(record) || record.kind >= entryKindDotRecord || isDotOrDotDot(name)) {
    return false;
  }
  return rules.keepsTreeFolder(record, name);
}

TreeState treeStateOf(const ScanEntry& record, std::u16string_view name, const ListingRules& rules) {
  // The name is checked before the look, so a deleted or overwritten Recycle Bin folder still gets
  // the Recycle Bin picture.
  if (isRecycleBinName(name)) return TreeState::recycleBin;
  switch (rules.treeLook(record)) {
    case EntryLook::overwritten: return TreeState::broken;
    case EntryLook::deleted: return TreeState::deleted;
    case EntryLook::compressed: return TreeState::compressed;
    case EntryLook::encrypted: return TreeState::encrypted;
    case EntryLook::existing:
    case EntryLook::notDetected:
    case EntryLook::special: break;
  }
  // Existing, not-detected and special records all share the existing picture.
  return TreeState::existing;
}

ColorRef treeItemColor(const TreeItemLook& item, const DisplayColors& colors, ColorRef windowText) {
  if (item.root) {
    // When the root's attributes could not be read, the root is coloured as deleted.
    if (!item.rootAttributes) return colors[DisplayColor::deleted];
    return (*item.rootAttributes & rootAttributeCompressed) != 0 ? colors[DisplayColor::compressed] : windowText;
  }
  if (item.rawFilesNode) return rawFilesNodeColor;
  if (item.folderNode) return folderNodeColor;
  // A leading "$" wins over the item's state, so a deleted folder whose name starts with "$" still
  // takes the special colour.
  if (item.text.starts_with(u'$')) return colors[DisplayColor::special];
  switch (item.state) {
    case TreeState::deleted: return colors[DisplayColor::deleted];
    case TreeState::broken: return colors[DisplayColor::overwritten];
    case TreeState::compressed: return colors[DisplayColor::compressed];
    case TreeState::encrypted: return colors[DisplayColor::encrypted];
    // The Recycle Bin and virtual-item states fall through to here and take the existing colour.
    default: return colors[DisplayColor::existing];
  }
}

}  // namespace orvicel
