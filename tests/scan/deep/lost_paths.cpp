/*
 * Turns a deep scan's EntryList into sorted paths, reads a fixture's list of what a volume lost,
 * and runs a deep scan whose carver lists nothing. foundPaths first indexes folder records by
 * their first cluster, then climbs each record's parent chain toward the root cluster to build its
 * path. lostRows parses the fixture's tab-separated rows into the same PathAndSize form, so the
 * two lists can be compared. deepScanWithoutCarving wires the given inspector into a DeepScanJob
 * with a quiet event sink.
 */
#include "tests/scan/deep/lost_paths.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "platform/utf.h"
#include "scan/deep/deep_scan.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

std::vector<PathAndSize> foundPaths(const Exploration& exploration, std::uint32_t rootCluster) {
  const DynList& list = exploration.lists.entryList;
  std::vector<ScanEntry> records;
  std::vector<std::string> names;
  // Maps a folder's first cluster to its record index; a later folder with the same first cluster
  // replaces the earlier one.
  std::map<std::uint32_t, std::size_t> folderAt;
  for (std::uint64_t i = 0; i < scanEntryCount(list); ++i) {
    records.push_back(readScanEntry(list, i));
    names.push_back(platform::utf16ToUtf8(exploration.lists.lostNames.find(records.back().name.get()).value_or(u"")));
    if ((records.back().attribute & attributeFolder) != 0) folderAt[records.back().firstCluster.get()] = i;
  }
  std::vector<PathAndSize> paths;
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string path = "/" + names[i];
    std::uint32_t parent = records[i].parent.get();
    // At most 16 levels, so a parent loop cannot spin forever; a chain cut off there keeps its
    // partial path with no "?". A file whose parent cluster matches no folder record becomes
    // "/?/name".
    for (int depth = 0; depth < 16 && parent != rootCluster; ++depth) {
      const auto folder = folderAt.find(parent);
      if (folder == folderAt.end()) {
        path = "/?" + path;
        break;
      }
      path = "/" + names[folder->second] + path;
      parent = records[folder->second].parent.get();
    }
    const bool folder = (records[i].attribute & attributeFolder) != 0;
    // Folders get size 0, the same as lostRows gives them, so rows compare equal.
    paths.push_back({path, folder ? 0 : records[i].size.get(), folder});
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<PathAndSize> lostRows(std::string_view fixture) {
  std::ifstream in(sourcePath("tests/fixtures/" + std::string(fixture) + ".lost.tsv"));
  std::vector<PathAndSize> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Skips blank lines, "#" comment lines and the header row beginning "path\t".
    if (line.empty() || line[0] == '#' || line.starts_with("path\t")) continue;
    std::istringstream fields(line);
    std::string path, size, sha, state, kind;
    std::getline(fields, path, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, sha, '\t');
    std::getline(fields, state, '\t');
    std::getline(fields, kind, '\t');
    const bool folder = kind == "folder";
    // A file row whose size field is not a number makes std::stoull throw.
    rows.push_back({path, folder ? 0 : std::stoull(size), folder});
  }
  return rows;
}

namespace {

class NoCarving final : public RawBufferScanner {
 public:
  // Reports no sectors read and lists no items, whatever buffer it is given.
  std::uint64_t scanBuffer(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
  void finishScan() override {}
  std::uint64_t itemsListed() const override { return 0; }
};

}  // namespace

bool deepScanWithoutCarving(FreeSpaceInspector& inspector, MountedVolume& volume, ScanControl& control) {
  NoCarving carver;
  QuietDeepScanEvents window;
  DeepScanJob job{volume, control, inspector, carver, window, {}, nullptr, 0, std::nullopt};
  return runDeepScan(job) == DeepScanEnd::finished;
}

}  // namespace orvicel::test
