/*
 * Walks a volume depth first, handing every record to the visitor. A single Walk holds the reader,
 * the visitor and the set of folder keys already entered. That set is shared by the root's walk
 * and each virtual folder's walk that follows it, so a folder the root reached is skipped when it
 * turns up again under a virtual folder.
 */
#include "tests/driver/volume_walk.h"

#include <set>
#include <vector>

namespace orvicel::test {
namespace {

// As the explorer names them beside the root.
constexpr VirtualFolderName virtualFolders[] = {{VirtualFolderId::lostFiles, u"Lost files"},
                                                {VirtualFolderId::rawFiles, u"RAW files"},
                                                {VirtualFolderId::rebuild, u"Rebuild"}};

struct Walk {
  FolderReader& reader;
  const std::function<void(const WalkedEntry&)>& visit;
  std::set<std::uint64_t> entered;

  void folder(const std::u16string& path, const ScanEntry* record, int depth) {
    if (depth > maxWalkDepth) return;
    // The root (null record) has no key and is never put in the set; insert's false second means
    // this folder was entered before.
    if (record != nullptr && !entered.insert(reader.folderKey(*record)).second) return;
    listed(path, depth, [&](const FolderReader::Found& found) { reader.listFolder(record, found); });
  }

  void virtualFolder(const VirtualFolderName& folder) {
    // Virtual folders start again at depth 0, with paths such as "/Lost files".
    const std::u16string path = u"/" + std::u16string(folder.name);
    listed(path, 0, [&](const FolderReader::Found& found) { reader.listVirtualFolder(folder.id, found); });
  }

  // Visits what `list` finds, then walks the subfolders among it.
  void listed(const std::u16string& path, int depth, const std::function<void(const FolderReader::Found&)>& list) {
    std::vector<WalkedEntry> subfolders;
    list([&](const ScanEntry& found, std::u16string_view name, bool isFolder) {
      WalkedEntry walked{path + u"/" + std::u16string(name), found, isFolder};
      visit(walked);
      if (isFolder) subfolders.push_back(std::move(walked));
    });
    // Subfolders are entered only after `list` returns, so no folder is listed from inside another
    // folder's listing callback.
    for (const WalkedEntry& subfolder : subfolders) folder(subfolder.path, &subfolder.record, depth + 1);
  }
};

}  // namespace

void walkVolume(FolderReader& reader, const std::function<void(const WalkedEntry&)>& visit) {
  Walk walk{reader, visit, {}};
  // An empty root path makes each root entry "/name".
  walk.folder(u"", nullptr, 0);
  for (const VirtualFolderName& folder : virtualFolders) walk.virtualFolder(folder);
}

std::span<const VirtualFolderName> virtualFolderNames() { return virtualFolders; }

}  // namespace orvicel::test
