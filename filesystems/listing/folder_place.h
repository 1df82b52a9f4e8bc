// Where an entry lies, told as the explorer walks there: from the root, or
// from the Lost files or RAW files folder, down through the folders named,
// each by the reference the explorer opens it with. A search that found an
// entry away from the folder shown opens it at its own place, so its path,
// Up, Back and the tree follow the truth.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filesystems/store/virtual_folder.h"

namespace orvicel {

struct PlacedFolder {
  std::uint32_t reference = 0;
  std::u16string name;
  friend bool operator==(const PlacedFolder&, const PlacedFolder&) = default;
};

struct FolderPlace {
  // The virtual folder the walk starts in; none: the root.
  std::optional<VirtualFolderId> under;
  // The folders from there down to the one that holds the entry.
  std::vector<PlacedFolder> folders;
  friend bool operator==(const FolderPlace&, const FolderPlace&) = default;
};

}  // namespace orvicel
