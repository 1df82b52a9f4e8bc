#include "filesystems/fat/fat_paths.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/activity_table.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_folder_records.h"
#include "filesystems/search/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {
namespace {

bool isFolderRecord(const ScanEntry& record) { return (record.attribute & attributeFolder) != 0; }

// The parent a folder's ".." names (the root for 0); empty when the folder
// has none.
std::optional<std::uint32_t> parentOf(std::uint32_t folder) {
  const auto dotDot = findFolderRecord(folder, fatModePathWalk, [](const ScanEntry& record, std::u16string_view name) {
    return isFolderRecord(record) && name == u"..";
  });
  if (!dotDot) return std::nullopt;
  const std::uint32_t cluster = dotDot->record.firstCluster.get();
  return cluster == 0 ? fatRootFolderId() : cluster;
}

FatFolderPath lostFilesPath(std::u16string_view name, std::u16string_view rootText, std::uint32_t folder) {
  FatFolderPath lost;
  lost.path.append(rootText).append(u"Lost files\\").append(name).push_back(u'\\');
  lost.chain = {static_cast<std::uint32_t>(VirtualFolderId::lostFiles), folder};
  return lost;
}

std::u16string_view firstComponent(std::u16string_view path) { return path.substr(0, path.find(u'\\')); }

}  // namespace

FatFolderPath fatBuildFolderPath(const ScanEntry& folder, std::u16string_view name, std::u16string_view rootText) {
  const ActivityScope activity{ActivityId::fatBuildFolderPath};
  const std::uint32_t self = folder.firstCluster.get();
  const std::uint32_t root = fatRootFolderId();
  std::u16string tail(name);
  tail.push_back(u'\\');
  std::vector<std::uint32_t> chain = {self};
  std::set<std::uint32_t> seen = {self};
  std::optional<std::uint32_t> current = parentOf(self);
  while (current && *current != root) {
    const std::uint32_t here = *current;
    if (chain.size() + 1 >= fatMaxFolderChain || !seen.insert(here).second) return lostFilesPath(name, rootText, self);
    const std::optional<std::uint32_t> parent = parentOf(here);
    if (!parent) return lostFilesPath(name, rootText, self);
    const auto record = findFolderRecord(*parent, fatModePathWalk, [&](const ScanEntry& r, std::u16string_view n) {
      return isFolderRecord(r) && r.firstCluster.get() == here && n != u"." && n != u"..";
    });
    if (!record) return lostFilesPath(name, rootText, self);
    tail.insert(0, record->name + u'\\');
    chain.push_back(here);
    current = parent;
  }
  if (!current) return lostFilesPath(name, rootText, self);
  if (self != root) chain.push_back(root);
  std::reverse(chain.begin(), chain.end());
  FatFolderPath built;
  built.path.append(rootText).append(tail);
  built.chain = std::move(chain);
  return built;
}

FatResolvedPath fatResolvePath(std::u16string_view rootText, std::u16string_view path) {
  const ActivityScope activity{ActivityId::fatResolvePath};
  FatResolvedPath resolved;
  const std::u16string_view head = firstComponent(path);
  std::u16string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::u16string_view{};
  std::u16string first(head);
  if (!first.empty() && first.back() == u':') first.push_back(u'\\');
  std::u16string root(rootText);
  if (!sameNameIgnoringCase(first, root) && !sameNameIgnoringCase(first + u'\\', root)) {
    resolved.folder = rest.empty() ? fatPathUnusable : fatPathRootMismatch;
    return resolved;
  }
  std::uint32_t folder = fatRootFolderId();
  resolved.path = root;
  if (resolved.path.empty() || resolved.path.back() != u'\\') resolved.path.push_back(u'\\');
  resolved.chain.push_back(folder);
  while (!rest.empty() && resolved.chain.size() < fatMaxFolderChain) {
    const std::u16string_view component = firstComponent(rest);
    rest = rest.substr(std::min(rest.size(), component.size() + 1));
    if (component.empty()) continue;
    bool opened = false;
    const auto record = findFolderRecord(
        folder, fatModeFullChecks,
        [&](const ScanEntry& r, std::u16string_view n) {
          return isFolderRecord(r) && sameNameIgnoringCase(n, component);
        },
        &opened);
    if (!opened) {
      resolved.folder = fatPathUnusable;
      return resolved;
    }
    if (!record || record->record.kind == entryKindOverwritten || record->record.firstCluster.get() < 2) break;
    folder = record->record.firstCluster.get();
    resolved.path.append(record->name).push_back(u'\\');
    resolved.chain.push_back(folder);
  }
  resolved.folder = folder;
  return resolved;
}

}  // namespace orvicel
