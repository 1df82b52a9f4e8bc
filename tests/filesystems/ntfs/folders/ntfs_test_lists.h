// An exploration whose result lists hold hand-made NTFS entries: the input
// of the folder listing, path, merge and benchmark code.
#pragma once

#include <cstdint>
#include <string_view>

#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_codes.h"
#include "scan/exploration.h"

namespace orvicel::test {

struct NtfsEntrySpec {
  std::uint64_t record = 0;
  std::uint64_t parent = 5;
  std::u16string_view name;
  bool folder = false;
  std::uint8_t status = entryStatusExisting;
  std::uint64_t size = 1;
  std::uint32_t attributes = 0;  // besides the folder bit
  std::uint64_t changeTime = 1;
};

// An entry as the record parser makes it, its name stored in `names`.
ScanEntry ntfsEntry(const NtfsEntrySpec& spec, NameStore& names);

class NtfsTestLists {
 public:

  // Appends to the EntryList; returns the entry's index.
  std::uint32_t add(const NtfsEntrySpec& spec);
  // Appends to the MftFreeSpaceList.
  void addFreeSpaceFind(const NtfsEntrySpec& spec);
  // Appends a carved record named `name` to the RawList.
  void addRaw(std::u16string_view name);
  // The EntryList record at an index.
  ScanEntry entry(std::uint32_t index);

  Exploration exploration;
  ResultLists& lists = exploration.lists;
  NtfsFolderIndex& folders = exploration.ntfsFolders;
};

}  // namespace orvicel::test
