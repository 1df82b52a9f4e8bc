/*
 * Maps between FAT folder ids and path text. A folder's id is its first cluster, and the root's is
 * fatRootFolderId. FatFolderLinks answers buildFolderPath from folder records: a folder's parent
 * comes from its own ".." record, and its name from the parent's record that points at it. With
 * these, fatBuildFolderPath climbs from a folder up to the root. fatResolvePath goes down instead,
 * matching typed components one folder at a time and recording each id it passes in the chain.
 */
#include "filesystems/fat/fat_paths.h"

#include <algorithm>
#include <optional>

#include "core/activity_table.h"
#include "core/case_tables.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_folder_records.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// A FAT folder's parent is named by its ".." entry (0 for the root); the
// parent lists the folder by its first cluster.
class FatFolderLinks final : public FolderLinks {
 public:
  FatFolderLinks(MountedVolume& volume, EntryChecks& checks) : volume_(volume), checks_(checks) {}

  std::uint32_t root() override { return fatRootFolderId(volume_); }

  std::optional<std::uint32_t> parentOf(std::uint32_t folder) override {
    const auto dotDot = findFolderRecord(volume_, checks_, folder, fatModePathWalk, [](const ScanEntry& record, std::u16string_view name) {
      return isFolder(record) && name == u"..";
    });
    if (!dotDot) return std::nullopt;
    const std::uint32_t cluster = dotDot->record.firstCluster.get();
    // A ".." record with cluster 0 names the root, whose id need not be 0, so the root is answered
    // with fatRootFolderId.
    return cluster == 0 ? fatRootFolderId(volume_) : cluster;
  }

  std::optional<std::u16string> nameIn(std::uint32_t parent, std::uint32_t folder) override {
    const auto record = findFolderRecord(volume_, checks_, parent, fatModePathWalk, [&](const ScanEntry& r, std::u16string_view n) {
      // Dot records are skipped, so only a child's own record can name it, even when a dot record
      // carries the same cluster.
      return isFolder(r) && r.firstCluster.get() == folder && n != u"." && n != u"..";
    });
    if (!record) return std::nullopt;
    return record->name;
  }

 private:
  MountedVolume& volume_;
  EntryChecks& checks_;
};

std::u16string_view firstComponent(std::u16string_view path) { return path.substr(0, path.find(u'\\')); }

}  // namespace

FatFolderPath fatBuildFolderPath(MountedVolume& volume, EntryChecks& checks, const ScanEntry& folder, std::u16string_view name, std::u16string_view rootText) {
  const ActivityScope activity{ActivityId::fatBuildFolderPath};
  FatFolderLinks links(volume, checks);
  return buildFolderPath(links, folder.firstCluster.get(), name, rootText);
}

FatResolvedPath fatResolvePath(MountedVolume& volume, EntryChecks& checks, std::u16string_view rootText, std::u16string_view path) {
  const ActivityScope activity{ActivityId::fatResolvePath};
  FatResolvedPath resolved;
  const std::u16string_view head = firstComponent(path);
  // For "C:\Documents\Reports" head is "C:" and rest is "Documents\Reports"; a path without a
  // backslash leaves rest empty.
  std::u16string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::u16string_view{};
  std::u16string first(head);
  // "C:" becomes "C:\", so a drive typed either way compares against a root text ending with '\'.
  if (!first.empty() && first.back() == u':') first.push_back(u'\\');
  std::u16string root(rootText);
  if (!sameNameIgnoringCase(first, root) && !sameNameIgnoringCase(first + u'\\', root)) {
    // "D:" alone gives fatPathUnusable, while "D:\Work" gives fatPathRootMismatch because more
    // path follows.
    resolved.folder = rest.empty() ? fatPathUnusable : fatPathRootMismatch;
    return resolved;
  }
  std::uint32_t folder = fatRootFolderId(volume);
  resolved.path = root;
  if (resolved.path.empty() || resolved.path.back() != u'\\') resolved.path.push_back(u'\\');
  resolved.chain.push_back(folder);
  // The chain cap ends the walk even with components left; the folder reached so far is kept.
  while (!rest.empty() && resolved.chain.size() < fatMaxFolderChain) {
    const std::u16string_view component = firstComponent(rest);
    // min keeps the last component, which has no backslash behind it, from stepping past the end;
    // doubled or trailing backslashes leave empty components.
    rest = rest.substr(std::min(rest.size(), component.size() + 1));
    if (component.empty()) continue;
    bool opened = false;
    const auto record = findFolderRecord(
        volume, checks, folder, fatModeFullChecks,
        [&](const ScanEntry& r, std::u16string_view n) {
          return isFolder(r) && sameNameIgnoringCase(n, component);
        },
        &opened);
    // An unreadable folder spoils the whole path, unlike a name that is merely not found, which
    // only cuts it.
    if (!opened) {
      resolved.folder = fatPathUnusable;
      return resolved;
    }
    // A first cluster below 2 is no data cluster, so such a record cuts the path like a missing
    // one.
    if (!record || record->record.kind == entryKindOverwritten || record->record.firstCluster.get() < 2) break;
    folder = record->record.firstCluster.get();
    resolved.path.append(record->name).push_back(u'\\');
    resolved.chain.push_back(folder);
  }
  resolved.folder = folder;
  return resolved;
}

}  // namespace orvicel
