#include "tests/driver/volume_walk.h"

#include <set>
#include <vector>

namespace orvicel::test {
namespace {

struct PendingFolder {
  std::u16string path;
  std::uint32_t folderId;
};

void walkFolder(FolderReader& reader, const PendingFolder& folder, int depth, std::set<std::uint32_t>& entered,
                const std::function<void(const WalkedEntry&)>& visit) {
  if (depth > maxWalkDepth || !entered.insert(folder.folderId).second) return;
  std::vector<PendingFolder> children;
  reader.listFolder(folder.folderId, [&](const ScanEntry& record, std::u16string_view name, bool isFolder,
                                         std::uint32_t childId) {
    WalkedEntry walked{folder.path + u"/" + std::u16string(name), record, isFolder};
    visit(walked);
    if (isFolder) children.push_back({walked.path, childId});
  });
  for (const PendingFolder& child : children) walkFolder(reader, child, depth + 1, entered, visit);
}

}  // namespace

void walkVolume(FolderReader& reader, const std::function<void(const WalkedEntry&)>& visit) {
  std::set<std::uint32_t> entered;
  walkFolder(reader, {u"", reader.rootFolder()}, 0, entered, visit);
}

}  // namespace orvicel::test
