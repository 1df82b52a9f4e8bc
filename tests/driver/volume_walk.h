// Walks a mounted volume's folders from the root, depth first, then the
// explorer's virtual folders (Lost files, Rebuild) as the explorer shows
// them beside the root, and hands every record found (existing and
// deleted, files and folders) to a visitor with its path from the root
// ("/Lost files/..." for what the virtual folders hold). A folder already
// entered is not entered again, so a virtual folder's subfolders are
// walked only when the root does not reach them (orphans). A FolderReader
// lists each folder; the walk itself guards against what damaged volumes do:
// folders that contain themselves, loops, and absurd depth.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "filesystems/store/scan_entry.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel::test {

struct WalkedEntry {
  std::u16string path;  // "/" separated, from the root
  ScanEntry record;
  bool folder = false;
};

class FolderReader {
 public:
  virtual ~FolderReader() = default;
  // Calls `found` with every record of a folder but "." and "..", with its
  // name and whether it is a folder to descend into. A null folder is the
  // root; any other is a record that `found` was given.
  using Found = std::function<void(const ScanEntry& record, std::u16string_view name, bool folder)>;
  virtual void listFolder(const ScanEntry* folder, const Found& found) = 0;
  // The same for one of the virtual folders.
  virtual void listVirtualFolder(VirtualFolderId folder, const Found& found) = 0;
  // What tells folders apart (a cluster, a record number): a folder is
  // entered once.
  virtual std::uint64_t folderKey(const ScanEntry& folder) const = 0;
};

// The explorer's virtual folders beside the root, in the order it shows
// them, with their names.
struct VirtualFolderName {
  VirtualFolderId id;
  std::u16string_view name;
};
std::span<const VirtualFolderName> virtualFolderNames();

// Deeper folders than this are not entered (a loop that the visited set
// cannot see, such as a folder chain through ever new clusters).
inline constexpr int maxWalkDepth = 64;

void walkVolume(FolderReader& reader, const std::function<void(const WalkedEntry&)>& visit);

}  // namespace orvicel::test
