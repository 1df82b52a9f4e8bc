// Listing one folder of an explored volume into a new Listing, through the
// find-first / find-next of the volume's file system, under the
// exploration's walk lock for the whole enumeration (the scans append to
// the lists only under it, so the listing sees them whole). The rows:
//   - a root: the three virtual folders (Lost files, Rebuild, RAW files)
//     first, fixed; then its entries;
//   - any other folder: its own record first (the ".." or "." record the
//     find-first returns), then its entries;
//   - a broken folder: a single ".." row leading to its parent.
// The entries pass the display filter and the name mask given; the rows
// after the fixed ones are sorted by the column given. The listing is a
// new object: the view swaps it in and never sees one being filled.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/explorer/explorer_path.h"
#include "app/explorer/folder_chain.h"
#include "app/explorer/listing.h"
#include "app/explorer/sort_entries.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/listing/folder_enumeration.h"
#include "scan/exploration.h"

namespace orvicel {

// The reference of a folder that cannot be read (an overwritten folder's
// record): listed as a single ".." row.
inline constexpr std::uint32_t brokenFolderReference = 0xFFFFFFF1u;  // -15

// The volume a listing reads: the mounted volume, its exploration (the
// result lists behind the virtual folders, the NTFS folder index), the
// checks that judge deleted FAT and exFAT entries, and the file system
// whose enumeration walks its folders (unless handed, the one of the
// volume's kind).
struct ExploredVolume {
  MountedVolume& volume;
  Exploration& exploration;
  EntryChecks& checks;
  const FileSystem& fileSystem = fileSystemOf(volume);
};

// The texts of the virtual folders, from the program's texts.
struct VirtualFolderTexts {
  std::u16string lostFiles = u"Lost files";
  std::u16string rebuild = u"Rebuild";
  std::u16string rawFiles = u"RAW files";
};

struct ListingRequest {
  FolderToList folder;
  // The chain down to the folder; a broken folder's ".." leads to the
  // element before its last.
  FolderChain chain;
  ListingFilter filter;
  // The folder's path, and the paths of the Lost files and Rebuild folders
  // ("X:\Lost files\", "X:\Rebuild\"): an NTFS folder directly below them
  // leads up to them, not to the record its ".." names.
  ExplorerPath path;
  ExplorerPath lostFilesPath;
  ExplorerPath rebuildPath;
  VirtualFolderTexts texts;
  SortColumn sortColumn = SortColumn::name;
  SortState sortState = SortState::ascending;
};

// Told while a listing runs; calls come from the listing's thread.
class ListingProgress {
 public:
  virtual ~ListingProgress() = default;
  // Percentage of the folder's entries read; only when it changed.
  virtual void percentDone(std::uint32_t percent) = 0;
};

struct ListingOutcome {
  std::shared_ptr<const Listing> listing;  // never null: at worst the fixed rows
  bool root = false;         // Up is disabled
  bool cancelled = false;    // the rows read so far are kept
  bool outOfMemory = false;  // "Out of memory! Try reload/refresh data.": no rows
  // The folder a finished listing adds to the history (a broken folder's
  // stays brokenFolderReference).
  std::uint32_t historyReference = 0;
};

// Lists the folder; stops between entries when `cancel` is set.
ListingOutcome listFolder(const ExploredVolume& explored, const ListingRequest& request,
                          const std::atomic<bool>& cancel, ListingProgress& progress);

// The reference of the volume's root folder.
std::uint32_t rootFolderReference(const MountedVolume& volume);

}  // namespace orvicel
