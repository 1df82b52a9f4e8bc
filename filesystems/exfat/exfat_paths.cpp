/*
 * Finds an exFAT folder's parents by listing the tree from the root, since its folders hold no
 * parent link. ExfatFolderLinks queues folders breadth first. It records each child folder with
 * the folder that listed it and the long name it was listed under, and opens more folders only
 * while the one asked about is still unknown. buildFolderPath asks it for parents and names. Each
 * path gets a fresh set of links.
 */
#include "filesystems/exfat/exfat_paths.h"

#include <deque>
#include <map>
#include <string>

#include "core/activity_table.h"
#include "disk/mounted_volume.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// Stored under a folder's first cluster.
struct FolderLink {
  std::uint32_t parent = 0;
  std::u16string name;
};

// Learns who holds whom by listing the tree from the root, breadth first,
// level by level, until the folder asked about has been met.
class ExfatFolderLinks final : public FolderLinks {
 public:
  ExfatFolderLinks(MountedVolume& volume, EntryChecks& checks) : volume_(volume), checks_(checks) {
    pending_.push_back({exfatFolderById(volume.rootCluster), 0});
  }

  std::uint32_t root() override { return volume_.rootCluster; }

  // Nullopt when the search never reaches the folder, which is always so for the root, since the
  // root is never linked.
  std::optional<std::uint32_t> parentOf(std::uint32_t folder) override {
    const FolderLink* link = find(folder);
    if (link == nullptr) return std::nullopt;
    return link->parent;
  }

  std::optional<std::u16string> nameIn(std::uint32_t parent, std::uint32_t folder) override {
    const FolderLink* link = find(folder);
    if (link == nullptr || link->parent != parent) return std::nullopt;
    return link->name;
  }

 private:
  MountedVolume& volume_;
  EntryChecks& checks_;

  struct Pending {
    ExfatFolderRef folder;
    std::size_t depth = 0;
  };

  // Learned links stay for later calls. Each turn lists the oldest queued folder, until the folder
  // is linked, the queue empties or exfatMaxPathSearchFolders folders have been opened.
  const FolderLink* find(std::uint32_t folder) {
    for (;;) {
      const auto known = links_.find(folder);
      if (known != links_.end()) return &known->second;
      if (pending_.empty() || opened_ >= exfatMaxPathSearchFolders) return nullptr;
      const Pending next = pending_.front();
      pending_.pop_front();
      listChildren(next);
    }
  }

  void listChildren(const Pending& at) {
    ++opened_;
    ScanEntry record;
    std::uint32_t index = 0;
    std::uint32_t size = 0;
    std::int32_t arrayBytes = 0;
    auto handle = exfatFindFirst(volume_, checks_, nullptr, at.folder, record, exfatModeFoldersOnly, index, size, arrayBytes, noDisplayFilter, {});
    if (!handle) return;
    handle->common.noFilter = 1;
    do {
      const std::uint32_t cluster = record.firstCluster.get();
      // Only normal-kind folder records with a cluster of 2 or above give links.
      const bool usable = record.kind == entryKindNormal && isFolder(record) && cluster >= 2;
      // The first listing of a cluster wins, so a folder seen twice, or a chain that loops back,
      // is not queued again and the search ends.
      if (!usable || links_.count(cluster) != 0 || cluster == root()) continue;
      links_.emplace(cluster, FolderLink{at.folder.id, std::u16string(handle->currentLongName())});
      // Folders at depth maxFolderChain are linked but never listed.
      if (at.depth + 1 < maxFolderChain) pending_.push_back({exfatFolderOf(record), at.depth + 1});
    } while (exfatFindNext(*handle, record, exfatModeFoldersOnly, index) == FindNext::found);
    exfatCloseDir(std::move(handle));
  }

  std::map<std::uint32_t, FolderLink> links_;
  std::deque<Pending> pending_;
  std::size_t opened_ = 0;
};

}  // namespace

FolderPath exfatBuildFolderPath(MountedVolume& volume, EntryChecks& checks, const ScanEntry& folder, std::u16string_view name, std::u16string_view rootText) {
  const ActivityScope activity{ActivityId::exfatBuildFolderPath};
  ExfatFolderLinks links(volume, checks);
  return buildFolderPath(links, folder.firstCluster.get(), name, rootText);
}

}  // namespace orvicel
