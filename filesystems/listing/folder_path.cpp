/*
 * Builds a folder's path by climbing parentOf from the folder to the root, prepending each
 * folder's name as its parent lists it. Whenever the climb fails, it falls back to a Lost files
 * path.
 */
#include "filesystems/listing/folder_path.h"

#include <algorithm>
#include <set>

#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

FolderPath lostFilesPath(std::u16string_view name, std::u16string_view rootText, std::uint32_t folder) {
  FolderPath lost;
  lost.path.append(rootText).append(u"Lost files\\").append(name).push_back(u'\\');
  lost.chain = {static_cast<std::uint32_t>(VirtualFolderId::lostFiles), folder};
  return lost;
}

}  // namespace

FolderPath buildFolderPath(FolderLinks& links, std::uint32_t self, std::u16string_view name,
                           std::u16string_view rootText) {
  const std::uint32_t root = links.root();
  if (self == root) return FolderPath{std::u16string(rootText), {root}};
  std::u16string tail(name);
  tail.push_back(u'\\');
  std::vector<std::uint32_t> chain = {self};
  // A folder met twice means the parent links loop; the folder then goes to Lost files instead of
  // looping forever.
  std::set<std::uint32_t> seen = {self};
  std::optional<std::uint32_t> current = links.parentOf(self);
  while (current && *current != root) {
    const std::uint32_t here = *current;
    // The chain holds the folder and the root besides the folders between them, so at most 126
    // intermediate folders are taken and the chain never passes 128.
    if (chain.size() + 1 >= maxFolderChain || !seen.insert(here).second) return lostFilesPath(name, rootText, self);
    const std::optional<std::uint32_t> parent = links.parentOf(here);
    if (!parent) return lostFilesPath(name, rootText, self);
    // An intermediate folder's name comes from its parent's listing; only the folder's own name is
    // the caller's.
    const std::optional<std::u16string> hereName = links.nameIn(*parent, here);
    if (!hereName) return lostFilesPath(name, rootText, self);
    tail.insert(0, *hereName + u'\\');
    chain.push_back(here);
    current = parent;
  }
  // A parent that cannot be told before the root is reached also gives the Lost files path.
  if (!current) return lostFilesPath(name, rootText, self);
  chain.push_back(root);
  // The chain was collected from the folder upward and is reversed so that it runs root first.
  std::reverse(chain.begin(), chain.end());
  FolderPath built;
  built.path.append(rootText).append(tail);
  built.chain = std::move(chain);
  return built;
}

}  // namespace orvicel
