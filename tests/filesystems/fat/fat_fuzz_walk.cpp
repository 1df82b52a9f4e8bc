/*
 * Lists the folders of the test disk's mounted volume from a root id down, using find-first and
 * find-next. Each subfolder met is collected, its path built, and then it is entered recursively.
 * A shared set of folder ids keeps any folder from being listed twice, which ends loops. Depth
 * stops at 8, and a folder giving over 70000 records traps.
 */
#include "tests/filesystems/fat/fat_fuzz_walk.h"

#include <set>
#include <vector>

#include "filesystems/fat/fat_find.h"
#include "filesystems/fat/fat_paths.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/disk/fake_device.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

constexpr int maxDepth = 8;
constexpr int maxRecordsPerFolder = 70000;

void walk(std::uint32_t folderId, int depth, std::set<std::uint32_t>& seen) {
  // The id goes into seen before its listing, so a chain leading back to an ancestor returns here.
  if (depth > maxDepth || !seen.insert(folderId).second) return;
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  MountedVolume& volume = testDisk().volume;
  // Only the first record alternates mode by depth parity; every later record is read with full
  // checks.
  const FatListMode mode = depth % 2 != 0 ? fatModePathWalk : fatModeFullChecks;
  auto handle = fatFindFirst(volume, noContentChecks(), nullptr, folderId, record, mode, index, size, arrayBytes, -1, {});
  if (!handle) return;
  std::vector<ScanEntry> folders;
  int steps = 0;
  do {
    if (++steps > maxRecordsPerFolder) __builtin_trap();
    // Clusters 0 and 1 are never FAT data clusters, so such folder entries are not entered.
    if ((record.attribute & attributeFolder) != 0 && record.firstCluster.get() >= 2) folders.push_back(record);
  } while (fatFindNext(*handle, record, fatModeFullChecks, index) == FindNext::found);
  // Closed before recursing, so only one listing is open at any time.
  fatCloseDir(std::move(handle));
  for (const ScanEntry& folder : folders) {
    fatBuildFolderPath(volume, noContentChecks(), folder, u"F", u"F:\\");
    walk(folder.firstCluster.get(), depth + 1, seen);
  }
}

}  // namespace

void walkFatFolders(std::uint32_t rootFolderId) {
  std::set<std::uint32_t> seen;
  walk(rootFolderId, 0, seen);
}

}  // namespace orvicel::test
