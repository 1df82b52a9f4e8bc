#include "tests/driver/volume_walk.h"

#include <set>
#include <vector>

namespace orvicel::test {
namespace {

struct Walk {
  FolderReader& reader;
  const std::function<void(const WalkedEntry&)>& visit;
  std::set<std::uint64_t> entered;

  void folder(const std::u16string& path, const ScanEntry* record, int depth) {
    if (depth > maxWalkDepth) return;
    if (record != nullptr && !entered.insert(reader.folderKey(*record)).second) return;
    std::vector<WalkedEntry> subfolders;
    reader.listFolder(record, [&](const ScanEntry& found, std::u16string_view name, bool isFolder) {
      WalkedEntry walked{path + u"/" + std::u16string(name), found, isFolder};
      visit(walked);
      if (isFolder) subfolders.push_back(std::move(walked));
    });
    for (const WalkedEntry& subfolder : subfolders) folder(subfolder.path, &subfolder.record, depth + 1);
  }
};

}  // namespace

void walkVolume(FolderReader& reader, const std::function<void(const WalkedEntry&)>& visit) {
  Walk walk{reader, visit, {}};
  walk.folder(u"", nullptr, 0);
}

}  // namespace orvicel::test
