// What the folder tree shows of a folder: which records of a listing
// become tree items, the state picture each gets (the tree's colours follow
// it) and the items' text colours. The tree control itself belongs to the
// window.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/colors/display_colors.h"
#include "app/explorer/listing.h"

namespace orvicel {

// The tree's state pictures, by their index in its state image list.
enum class TreeState : std::uint8_t {
  existing = 0,
  deleted = 1,
  broken = 2,  // overwritten: never expanded
  recycleBin = 3,
  virtualItem = 7,
  compressed = 8,  // NTFS
  encrypted = 9,   // NTFS
};

// Whether a record of a folder's listing becomes an item below it: a
// folder, not "." or ".." (which may carry a trailing blank); on FAT not
// a folder its file system's rules leave out (on FAT and exFAT a volume
// label, a deleted entry whose name is only "?" and that has no size).
bool becomesTreeItem(const ScanEntry& record, std::u16string_view name, const ListingRules& rules);

// The Recycle Bin's folder names: "Recycled", "Recycler", "$Recycle.Bin".
bool isRecycleBinName(std::u16string_view name);

TreeState treeStateOf(const ScanEntry& record, std::u16string_view name, const ListingRules& rules);

// What colours an item's text.
struct TreeItemLook {
  bool root = false;
  // The root folder's attributes; none when they could not be read.
  std::optional<std::uint32_t> rootAttributes{};
  // Lost files and Rebuild, or the RAW files item.
  bool folderNode = false;
  bool rawFilesNode = false;
  TreeState state = TreeState::existing;
  std::u16string_view text{};
};

// `windowText` is the system's text colour, which the root takes when its
// attributes say nothing special.
ColorRef treeItemColor(const TreeItemLook& item, const DisplayColors& colors, ColorRef windowText);

}  // namespace orvicel
