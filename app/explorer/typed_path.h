// Following a path the user typed into the path edit, such as
// "C:\Documents\Reports", from the root, folder by folder, through the
// same listings the explorer shows, so it works alike on every file system
// and reaches the virtual folders by their texts. Names compare ignoring case; a name not
// found (or an overwritten folder) cuts the path there, and the folder
// reached so far is the answer.
#pragma once

#include <optional>
#include <string_view>

#include "app/explorer/folder_listing.h"
#include "app/explorer/open_row.h"

namespace orvicel {

struct ResolvedTypedPath {
  ExplorerLocation location;
  FolderToList folder;
};

// None when the path does not start with the volume's root text ("X:\"):
// "Can't access path". `rootText` ends with '\'.
std::optional<ResolvedTypedPath> resolveTypedPath(const ExploredVolume& explored, std::u16string_view rootText,
                                                  std::u16string_view typed, const VirtualFolderTexts& texts);

}  // namespace orvicel
