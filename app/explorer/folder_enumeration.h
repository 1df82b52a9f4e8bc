// A folder of an explored volume walked through its file system's
// enumeration, each record with the name the explorer shows it by (the
// records of a list folder get theirs from the lists, carved files without
// a found name a made one). Callers hold the exploration's walk lock.
#pragma once

#include <memory>

#include "app/explorer/folder_listing.h"
#include "filesystems/listing/folder_enumeration.h"

namespace orvicel {

class NamedFolderEnumeration {
 public:
  NamedFolderEnumeration(std::unique_ptr<FolderEnumeration> entries, const ResultLists& lists);

  const ScanEntry& record() const { return entries_->record(); }
  // The name the record is shown by (valid until the next advance).
  std::u16string_view name() const { return name_; }
  // The next record; false at the end.
  bool advance();
  std::uint32_t percentDone() const { return entries_->percentDone(); }
  std::size_t announcedRows() const { return entries_->announcedRows(); }

 private:
  void nameRecord();

  std::unique_ptr<FolderEnumeration> entries_;
  const ResultLists& lists_;
  std::u16string name_;
};

// Opens the folder with its first record; null when its file system has
// nothing to list (an unreadable folder, no record that passes).
std::unique_ptr<NamedFolderEnumeration> openFolderEnumeration(const ExploredVolume& explored, const FolderToList& folder,
                                                              const ListingFilter& filter);

// Whether the folder holds a folder its tree item would get as a child:
// whether the item shows an expand button. Callers hold the walk lock.
bool folderHasSubfolders(const ExploredVolume& explored, const FolderToList& folder);

}  // namespace orvicel
