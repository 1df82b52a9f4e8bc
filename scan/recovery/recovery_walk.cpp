/*
 * Walks the recovery items the user checked and everything beneath their folders, calling a
 * visitor with the chain of names leading to each entry. On each level, all entries are visited
 * before any of its folders is entered. A visitor returning false ends the whole walk. A folder is
 * entered at most once per walk, keyed by FolderContents::folderKey, and only up to
 * maxRecoveryDepth.
 */
#include "scan/recovery/recovery_walk.h"

#include <set>

namespace orvicel {
namespace {

struct Listed {
  ScanEntry record;
  std::u16string name;
  bool folder;
};

class CheckedWalk {
 public:
  CheckedWalk(FolderContents& folders, const std::function<bool(const WalkStep&)>& visit) : folders_(folders), visit_(visit) {}

  void items(std::span<RecoveryItem> items) {
    std::vector<RecoveryItem*> enter;
    for (RecoveryItem& item : items) {
      if (!item.checked) continue;
      // Each step beneath a checked item carries that item's row, so the visitor knows which
      // checked row it descends from.
      if (!visit(item.record, item.folder, item.name, item)) return;
      if (item.folder) enter.push_back(&item);
    }
    for (RecoveryItem* row : enter) {
      if (!folder(row->record, row->name, 1, *row)) return;
    }
  }

 private:
  bool visit(const ScanEntry& record, bool folder, const std::u16string& name, RecoveryItem& row) {
    names_.push_back(name);
    const bool goOn = visit_(WalkStep{record, folder, names_, row});
    names_.pop_back();
    return goOn;
  }

  // False when the visitor ended the walk.
  bool folder(const ScanEntry& record, const std::u16string& name, int depth, RecoveryItem& row) {
    // A folder already entered, or one past the depth limit, is skipped without ending the walk,
    // hence true. This is what keeps a folder reachable twice from being walked twice.
    if (depth > maxRecoveryDepth || !entered_.insert(folders_.folderKey(record)).second) return true;
    // Contents are collected first, so the visitor runs after listFolder has returned rather than
    // from inside its callback.
    std::vector<Listed> listed;
    folders_.listFolder(record, [&](const ScanEntry& found, std::u16string_view foundName, bool isFolder) {
      listed.push_back({found, std::u16string(foundName), isFolder});
    });
    // The folder's own name stays on the path while its contents are visited, and is popped before
    // its siblings.
    names_.push_back(name);
    const bool goOn = contents(listed, depth, row);
    names_.pop_back();
    return goOn;
  }

  bool contents(const std::vector<Listed>& listed, int depth, RecoveryItem& row) {
    for (const Listed& entry : listed) {
      if (!visit(entry.record, entry.folder, entry.name, row)) return false;
    }
    for (const Listed& entry : listed) {
      if (entry.folder && !folder(entry.record, entry.name, depth + 1, row)) return false;
    }
    return true;
  }

  FolderContents& folders_;
  const std::function<bool(const WalkStep&)>& visit_;
  // Keys of folders already entered, shared across every checked item of one walk.
  std::set<std::uint64_t> entered_;
  // The current path of names, handed to the visitor by reference as WalkStep's chain.
  std::vector<std::u16string> names_;
};

}  // namespace

void walkCheckedEntries(std::span<RecoveryItem> items, FolderContents& folders,
                        const std::function<bool(const WalkStep&)>& visit) {
  CheckedWalk(folders, visit).items(items);
}

}  // namespace orvicel
