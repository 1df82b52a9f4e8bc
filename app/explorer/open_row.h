// What opening a row of the listing does (a double click, Enter, Up): a
// file is recovered; a folder is entered, or left upwards through the row
// that stands for the folder itself; a virtual folder is shown through its
// tree item. The path and the chain follow, and a folder too deep for
// either is refused rather than written past their room. A row of a
// search's hits lies elsewhere than the folder listed before the search:
// it is entered from its own place, as if the user had walked there.
#pragma once

#include <cstdint>
#include <optional>

#include "app/explorer/explorer_path.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/listing.h"
#include "filesystems/listing/folder_place.h"

namespace orvicel {

// Where the explorer is.
struct ExplorerLocation {
  ExplorerPath path;
  FolderChain chain;
};

// The tree items a row may lead to instead of a listing.
enum class TreeItem : std::uint8_t { root, lostFiles, rebuild, rawFiles };

enum class OpenAction : std::uint8_t {
  nothing,         // no row, or a listing still runs
  recover,         // a file: the Recover command
  list,            // list `folder` at `location`
  selectTreeItem,  // show `treeItem`'s folder through the tree
  tooDeep,         // the path or the chain has no room for the folder
  brokenHit,       // an overwritten folder among a search's hits: nothing to list
};

struct OpenDecision {
  OpenAction action = OpenAction::nothing;
  ExplorerLocation location;
  FolderToList folder;
  TreeItem treeItem = TreeItem::root;
};

struct OpenContext {
  ExplorerLocation current;
  // The root's path ("X:\") and folder reference.
  ExplorerPath rootPath;
  std::uint32_t rootReference = 0;
  VirtualFolderTexts texts;
  bool listingRunning = false;
  // For a row of a search's hits: the place of the folder that holds it
  // (the row is entered from there, not from `current`).
  std::optional<FolderPlace> foundIn;
};

// `row` is -1 for none.
OpenDecision openRow(const Listing& listing, std::int64_t row, const OpenContext& context);

// The location of a tree item's folder: "X:\" or "X:\Lost files\" and so
// on, with its chain.
ExplorerLocation treeItemLocation(TreeItem item, const OpenContext& context, const ListingRules& rules);

}  // namespace orvicel
