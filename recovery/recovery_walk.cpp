#include "recovery/recovery_walk.h"

#include <set>

namespace orvicel {
namespace {

struct Listed {
  ScanEntry record;
  std::u16string name;
  bool folder;
};

// A folder being walked: what it lists and which of its subfolders comes
// next. The walk keeps these on a stack of its own rather than recursing,
// so that no depth of folders on a disk can exhaust the thread's stack.
struct OpenFolder {
  std::vector<Listed> listed;
  std::size_t next = 0;
  RecoveryItem* row = nullptr;
};

class CheckedWalk {
 public:
  CheckedWalk(FolderContents& folders, const std::function<bool(const WalkStep&)>& visit) : folders_(folders), visit_(visit) {}

  WalkAccount items(std::span<RecoveryItem> items) {
    std::vector<RecoveryItem*> enter;
    for (RecoveryItem& item : items) {
      if (!item.checked) continue;
      if (!visit(item.record, item.folder, item.name, item)) return account_;
      if (item.folder) enter.push_back(&item);
    }
    for (RecoveryItem* row : enter) {
      if (!enterFolder(row->record, row->name, *row) || !walkOpenFolders()) break;
    }
    return account_;
  }

 private:
  bool visit(const ScanEntry& record, bool folder, const std::u16string& name, RecoveryItem& row) {
    names_.push_back(name);
    const bool goOn = visit_(WalkStep{record, folder, names_, row});
    names_.pop_back();
    return goOn;
  }

  // Lists the folder and visits what it holds; its subfolders are entered
  // later, from the stack. False when the visitor ended the walk.
  bool enterFolder(const ScanEntry& record, const std::u16string& name, RecoveryItem& row) {
    if (!entered_.insert(folders_.folderKey(record)).second) return true;
    if (pathUnits_ + 1 + name.size() > maxRecoveryPathUnits) {
      ++account_.foldersNotEntered;
      return true;
    }
    OpenFolder open;
    open.row = &row;
    folders_.listFolder(record, [&](const ScanEntry& found, std::u16string_view foundName, bool isFolder) {
      open.listed.push_back({found, std::u16string(foundName), isFolder});
    });
    names_.push_back(name);
    pathUnits_ += 1 + name.size();
    open_.push_back(std::move(open));
    for (const Listed& entry : open_.back().listed) {
      if (!visit(entry.record, entry.folder, entry.name, row)) return false;
    }
    return true;
  }

  // Enters the subfolders of the open folders, each wholly before the next.
  bool walkOpenFolders() {
    while (!open_.empty()) {
      OpenFolder& top = open_.back();
      while (top.next < top.listed.size() && !top.listed[top.next].folder) ++top.next;
      if (top.next == top.listed.size()) {
        pathUnits_ -= 1 + names_.back().size();
        names_.pop_back();
        open_.pop_back();
        continue;
      }
      // Copied: entering pushes onto the stack, which may move `top`.
      const Listed sub = top.listed[top.next++];
      if (!enterFolder(sub.record, sub.name, *top.row)) return false;
    }
    return true;
  }

  FolderContents& folders_;
  const std::function<bool(const WalkStep&)>& visit_;
  std::set<std::uint64_t> entered_;
  std::vector<OpenFolder> open_;
  std::vector<std::u16string> names_;
  std::size_t pathUnits_ = 0;  // the names of the open folders and their separators
  WalkAccount account_;
};

}  // namespace

WalkAccount walkCheckedEntries(std::span<RecoveryItem> items, FolderContents& folders,
                               const std::function<bool(const WalkStep&)>& visit) {
  return CheckedWalk(folders, visit).items(items);
}

}  // namespace orvicel
