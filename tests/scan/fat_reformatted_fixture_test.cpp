// A FAT32 volume that mkfs.fat formatted again over nested long-named
// folders (tests/fixtures/make-fat32-reformatted.sh): every free cluster
// is walked as the deep scan walks them, and the folders and files must
// come back with their long names, their places in the tree and their
// sizes, each once. The top-level folders' entries were in the root that
// the format emptied, so they are known by their clusters only; entries in
// clusters that no chain ties to their folder any more come back as strays.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "disk/mount.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "platform/utf.h"
#include "scan/deep/fat_free_space_inspector.h"
#include "tests/disk/fake_device.h"
#include "tests/scan/free_run_reading.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

constexpr const char* fixture = "fat32-reformatted";

struct PathAndSize {
  std::string path;
  std::uint64_t size = 0;
  bool folder = false;
  auto operator<=>(const PathAndSize&) const = default;
  friend void PrintTo(const PathAndSize& row, std::ostream* out) {
    *out << row.path << (row.folder ? "/" : " ") << row.size;
  }
};

// A top-level folder is "#" and its cluster; the cluster is the
// fixture's business, not the test's.
std::string withoutTopLevelCluster(std::string path) {
  if (path.size() == 11 && path.starts_with("/#")) return "/#";
  if (path.size() > 11 && path.starts_with("/#") && path[11] == '/') return "/#" + path.substr(11);
  return path;
}

// The letters of "/Letters to friends": its first cluster holds "." and
// "..", the first three and the long-name start of the fourth; mtools gave
// the folder each later cluster after the data of the files before, so
// without a chain those clusters are no part of the lost folder. Their
// entries come back as strays with no known parent, save those whose long
// name began at the end of the cluster before (4, 8 and 12).
std::string letterPath(int number, const std::string& name) {
  if (number <= 3) return "/#/" + name;
  if (number % 4 == 0) return {};
  return "/?/" + name;
}

// What the volume held before the format, top-level folders renamed as
// they can be found; a file in the root left its entry in no folder.
std::vector<PathAndSize> expectedFinds() {
  std::ifstream in(sourcePath(std::string("tests/fixtures/") + fixture + ".lost.tsv"));
  std::vector<PathAndSize> rows;
  std::string line;
  const std::string letters = "/Letters to friends/";
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("path\t")) continue;
    std::istringstream fields(line);
    std::string path, size, sha, state, kind;
    std::getline(fields, path, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, sha, '\t');
    std::getline(fields, state, '\t');
    std::getline(fields, kind, '\t');
    const std::size_t second = path.find('/', 1);
    if (second == std::string::npos && kind != "folder") continue;
    std::string found = second == std::string::npos ? "/#" : "/#" + path.substr(second);
    if (path.starts_with(letters)) {
      const std::string name = path.substr(letters.size());
      found = letterPath(std::stoi(name.substr(name.size() - 6, 2)), name);
      if (found.empty()) continue;
    }
    rows.push_back({found, std::stoull(size), kind == "folder"});
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

class ReformattedFat32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDiskState();
    ASSERT_EQ(mountVolume(volume(), -1, 0, MountLoad::tables, toUtf16(fixtureImage(fixture)), 0, noSector, false,
                          nullptr, FsKind::detect),
              1);
    ASSERT_EQ(volume().fsKind, FsKind::fat32);
  }
  void TearDown() override { resetDiskState(); }

  MountedVolume& volume() { return testDisk().volume; }

  // The forward walk over the free clusters, in runs of at most the
  // inspector's largest.
  void scanFreeClusters(FreeSpaceInspector& inspector) {
    std::uint64_t cluster = 2;
    while (cluster <= volume().lastCluster) {
      std::uint64_t count = 0;
      while (cluster + count <= volume().lastCluster && count < inspector.largestRun() && inspector.isFree(cluster + count)) {
        ++count;
      }
      if (count == 0) {
        ++cluster;
        continue;
      }
      inspectClusters(inspector, volume(), cluster, count);
      cluster += count;
    }
  }

  // Every EntryList record with its path through the folder records.
  std::vector<PathAndSize> foundPaths() {
    const DynList& list = exploration.lists.entryList;
    std::vector<ScanEntry> records;
    std::vector<std::string> names;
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
      for (int depth = 0; depth < 16 && parent != volume().rootCluster; ++depth) {
        const auto folder = folderAt.find(parent);
        if (folder == folderAt.end()) {
          path = "/?" + path;
          break;
        }
        path = "/" + names[folder->second] + path;
        parent = records[folder->second].parent.get();
      }
      const bool folder = (records[i].attribute & attributeFolder) != 0;
      paths.push_back({withoutTopLevelCluster(path), folder ? 0 : records[i].size.get(), folder});
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  Exploration exploration;
};

TEST_F(ReformattedFat32Test, LostFoldersAndFilesComeBackOnceWithTheirPaths) {
  FatFreeSpaceInspector inspector(volume(), exploration);
  ASSERT_GT(inspector.prepare(), 66000u);
  scanFreeClusters(inspector);
  const std::vector<PathAndSize> expected = expectedFinds();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(foundPaths(), expected);
  EXPECT_EQ(exploration.control.lostCount.load(), expected.size());
}

}  // namespace
}  // namespace orvicel::test
