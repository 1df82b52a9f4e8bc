// Walks a mounted volume's folders from the root, depth first, and hands
// every record found (existing and deleted, files and folders) to a
// visitor with its path from the root. Each file system supplies a
// FolderReader; the walk itself guards against what damaged volumes do:
// folders that contain themselves, loops, and absurd depth.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "filesystems/store/scan_entry.h"

namespace orvicel::test {

struct WalkedEntry {
  std::u16string path;  // "/" separated, from the root
  ScanEntry record;
  bool folder = false;
};

class FolderReader {
 public:
  virtual ~FolderReader() = default;
  virtual std::uint32_t rootFolder() const = 0;
  // Calls `found` with every record of a folder but "." and "..", with its
  // name, and whether it is a folder to descend into (and its id).
  using Found = std::function<void(const ScanEntry& record, std::u16string_view name, bool folder,
                                   std::uint32_t folderId)>;
  virtual void listFolder(std::uint32_t folderId, const Found& found) = 0;
};

// Deeper folders than this are not entered (a loop that the visited set
// cannot see, such as a folder chain through ever new clusters).
inline constexpr int maxWalkDepth = 64;

void walkVolume(FolderReader& reader, const std::function<void(const WalkedEntry&)>& visit);

}  // namespace orvicel::test
