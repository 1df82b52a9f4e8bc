// The walk a recovery makes over the work list the explorer hands it: the
// checked entries of the current listing and, under each checked folder,
// everything that folder holds.
//
// Order: folder by folder, depth first, as listed. The checked entries of
// the work list are visited first, in the list's order; then the checked
// folders among them are entered in that order. Entering a folder visits
// every entry it lists, in the listing's order, then enters its subfolders
// in that order, each wholly before the next. So a folder's files are
// saved before anything of its subfolders, and a parent folder is always
// visited (and its output folder made) before what it holds.
//
// Every entry has its path from the work list: the names of the folders
// above it and its own. A folder already entered (by its key) is not
// entered again, so a damaged volume whose folders contain themselves or
// each other ends. However deep the folders go, they are entered, with one
// bound: a folder whose path from the work list is longer than any path a
// system takes (maxRecoveryPathUnits) could not be made, and a chain of
// folders built to go on for ever would make every path longer than the
// last. It is visited, not entered, and counted.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

// One row of the explorer's listing as the recovery takes it.
struct RecoveryItem {
  ScanEntry record;
  std::u16string name;  // as the explorer shows it (a carved file's generated name)
  bool folder = false;
  bool checked = false;
};

// What a checked folder holds, from the file system it lies on.
class FolderContents {
 public:
  virtual ~FolderContents() = default;
  using Found = std::function<void(const ScanEntry& record, std::u16string_view name, bool folder)>;
  // Calls `found` for every entry of the folder but "." and "..".
  virtual void listFolder(const ScanEntry& folder, const Found& found) = 0;
  // What tells folders apart (a cluster, a record number).
  virtual std::uint64_t folderKey(const ScanEntry& folder) const = 0;
};

// The longest path Windows takes (in its "\\?\" form), in UTF-16 units.
inline constexpr std::size_t maxRecoveryPathUnits = 32767;

struct WalkStep {
  const ScanEntry& record;
  bool folder;
  // The names from the work list down to the entry, the entry's last.
  std::span<const std::u16string> names;
  // The work list's row the entry is (names holds one name) or lies under.
  RecoveryItem& row;
  bool isRow() const { return names.size() == 1; }
};

// What a walk left out.
struct WalkAccount {
  std::uint32_t foldersNotEntered = 0;  // their paths were too long
  friend bool operator==(const WalkAccount&, const WalkAccount&) = default;
};

// Walks the checked items in the order above; `visit` sees each entry once
// per place it is listed, and ends the walk by returning false.
WalkAccount walkCheckedEntries(std::span<RecoveryItem> items, FolderContents& folders,
                               const std::function<bool(const WalkStep&)>& visit);

}  // namespace orvicel
