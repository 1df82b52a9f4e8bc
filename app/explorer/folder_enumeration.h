// One folder's find-first / find-next / close, the same shape for FAT,
// exFAT and NTFS: the listing walks records and their names without
// knowing whose reader it holds. Callers hold the exploration's walk lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/explorer/folder_listing.h"

namespace orvicel {

class FolderEnumeration {
 public:
  virtual ~FolderEnumeration() = default;

  // The record found last and the name it is shown by (valid until the
  // next advance).
  const ScanEntry& record() const { return record_; }
  virtual std::u16string_view name() const = 0;
  // The next record; false at the end.
  virtual bool advance() = 0;
  // How far the walk is, 0-100.
  virtual std::uint32_t percentDone() const = 0;
  // The rows the reader announced for the whole folder.
  virtual std::size_t announcedRows() const = 0;

 protected:
  ScanEntry record_;
};

// Opens the folder with its first record; null when the reader has
// nothing to list (an unreadable folder, no record that passes).
std::unique_ptr<FolderEnumeration> openFolderEnumeration(const ExploredVolume& explored, const FolderToList& folder,
                                                         const ListingFilter& filter);

// Whether the folder holds a folder its tree item would get as a child:
// whether the item shows an expand button. Callers hold the walk lock.
bool folderHasSubfolders(const ExploredVolume& explored, const FolderToList& folder);

// `done` of `total` as a percentage, 100 when there is no total.
std::uint32_t percentOf(std::uint64_t done, std::uint64_t total);

}  // namespace orvicel
