/*
 * Wraps a file system's FolderEnumeration so that every record carries the name the explorer shows
 * it by. listedRecordName computes that name on construction and after each successful advance.
 * openFolderEnumeration builds the FolderSource from the explored volume. folderHasSubfolders
 * walks with an empty filter until it finds the first record that becomes a tree item.
 */
#include "app/explorer/folder_enumeration.h"

#include "app/explorer/listed_record_name.h"
#include "app/explorer/tree_items.h"

namespace orvicel {

NamedFolderEnumeration::NamedFolderEnumeration(std::unique_ptr<FolderEnumeration> entries, const ResultLists& lists)
    : entries_(std::move(entries)), lists_(lists) {
  // An open enumeration already stands on its first record, so that record is named at once.
  nameRecord();
}

bool NamedFolderEnumeration::advance() {
  // At the end the name is not recomputed; the last one stays.
  if (!entries_->advance()) return false;
  nameRecord();
  return true;
}

void NamedFolderEnumeration::nameRecord() {
  name_ = listedRecordName(lists_, entries_->folderId(), entries_->record(), entries_->readerName());
}

std::unique_ptr<NamedFolderEnumeration> openFolderEnumeration(const ExploredVolume& explored, const FolderToList& folder,
                                                              const ListingFilter& filter) {
  Exploration& exploration = explored.exploration;
  const FolderSource source{explored.volume, exploration.lists, exploration.ntfsFolders, explored.checks};
  std::unique_ptr<FolderEnumeration> entries = explored.fileSystem.openFolder(source, folder, filter);
  // A null result from the file system means nothing to list and is passed on as null.
  if (!entries) return nullptr;
  return std::make_unique<NamedFolderEnumeration>(std::move(entries), exploration.lists);
}

bool folderHasSubfolders(const ExploredVolume& explored, const FolderToList& folder) {
  // The empty filter lets every record be considered.
  const std::unique_ptr<NamedFolderEnumeration> entries = openFolderEnumeration(explored, folder, {});
  if (!entries) return false;
  const ListingRules& rules = explored.fileSystem.listingRules();
  // The do-while tests the first record before any advance.
  do {
    if (becomesTreeItem(entries->record(), entries->name(), rules)) return true;
  } while (entries->advance());
  return false;
}

}  // namespace orvicel
