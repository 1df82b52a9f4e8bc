// One folder's find-first / find-next / close, the same shape for every
// file system: a listing walks records and their names without knowing
// whose reader it holds. Each file system opens its own
// (FileSystem::openFolder); callers hold the exploration's walk lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

class NtfsFolderIndex;

// What a listing of a folder reads: the mounted volume, the result lists
// behind the virtual folders, the NTFS parent index over their EntryList,
// and the checks that judge deleted FAT and exFAT entries.
struct FolderSource {
  MountedVolume& volume;
  ResultLists& lists;
  NtfsFolderIndex& ntfsFolders;
  EntryChecks& checks;
};

// The folder to list. On FAT the reference alone names it (a cluster, 1
// for a fixed FAT12/16 root, a VirtualFolderId, a Rebuild subfolder).
// exFAT folders are opened by the row they were listed as (where their
// data lies); NTFS folders by their record (its MFT number), with the
// reference the explorer keeps for them (ntfs_folder_ids.h).
struct FolderToList {
  std::uint32_t reference = 0;
  std::optional<ScanEntry> record;
};

// What the display filter hands a listing: its flags and the name mask in
// lower case.
struct ListingFilter {
  std::int32_t flags = noDisplayFilter;
  std::u16string mask;
};

class FolderEnumeration {
 public:
  virtual ~FolderEnumeration() = default;

  // The record found last (valid until the next advance).
  const ScanEntry& record() const { return record_; }
  // The name the reader gave it; empty for the records of a list folder
  // (Lost files, RAW files, Rebuild), whose names the lists hold.
  virtual std::u16string_view readerName() const = 0;
  // The folder the records are listed from (a list folder's id for them).
  virtual std::uint32_t folderId() const = 0;
  // The next record; false at the end.
  virtual bool advance() = 0;
  // How far the walk is, 0-100.
  virtual std::uint32_t percentDone() const = 0;
  // The rows the reader announced for the whole folder.
  virtual std::size_t announcedRows() const = 0;

 protected:
  ScanEntry record_;
};

// `done` of `total` as a percentage, 100 when there is no total.
std::uint32_t percentOf(std::uint64_t done, std::uint64_t total);

}  // namespace orvicel
