// Volumes formatted again over nested long-named folders
// (tests/fixtures/make-*-reformatted.sh): the deep scan walks every free
// cluster with the family's inspector, and the folders and files must come back with
// their long names, their places in the tree and their sizes, each once.
// What lay in the root that the format made anew is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/no_content_checks.h"
#include "disk/mount.h"
#include "filesystems/exfat/exfat_free_space_inspector.h"
#include "filesystems/fat/fat_free_space_inspector.h"
#include "tests/disk/fake_device.h"
#include "tests/scan/deep/lost_paths.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

class ReformattedVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  MountedVolume& volume() { return testDisk().volume; }

  void mount(std::string_view fixture, FsKind kind) {
    ASSERT_TRUE(mountVolume(volume(), {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted);
    ASSERT_EQ(volume().fsKind, kind);
  }

  // The deep scan over the free clusters, which are most of the volume.
  void scan(FreeSpaceInspector& inspector) {
    test::QuietDeepScanEvents quietEvents;
    ASSERT_GT(inspector.prepare(quietEvents), volume().lastCluster * 3 / 4);
    ASSERT_TRUE(deepScanWithoutCarving(inspector, volume(), exploration.control));
  }

  // Every row of the fixture that can be found, at the path `place` gives
  // it (empty: it cannot be), is found once, and nothing else is.
  template <class Place>
  void expectFound(std::vector<PathAndSize> found, std::string_view fixture, Place place) {
    std::vector<PathAndSize> expected;
    for (PathAndSize row : lostRows(fixture)) {
      row.path = place(row.path, row.folder);
      if (!row.path.empty()) expected.push_back(row);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_GT(expected.size(), 10u);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(exploration.control.lostCount.load(), expected.size());
  }

  Exploration exploration;
};

// A FAT top-level folder's entry was in the root, but its own "." and ".."
// remain: it is found as "#" and its cluster (the fixture's business, not
// the test's: "#" here).
std::string withoutTopLevelCluster(const std::string& path) {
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
std::string fatLetterPath(const std::string& name) {
  const int number = std::stoi(name.substr(name.size() - 6, 2));
  if (number <= 3) return "/#/" + name;
  if (number % 4 == 0) return {};
  return "/?/" + name;
}

TEST_F(ReformattedVolumeTest, Fat32LostFoldersComeBackWithTheirNamesAndPlaces) {
  ASSERT_NO_FATAL_FAILURE(mount("fat32-reformatted", FsKind::fat32));
  FatFreeSpaceInspector inspector(volume(), exploration.results(), test::noContentChecks());
  scan(inspector);
  std::vector<PathAndSize> found = foundPaths(exploration, volume().rootCluster);
  for (PathAndSize& row : found) row.path = withoutTopLevelCluster(row.path);
  expectFound(found, "fat32-reformatted", [](const std::string& path, bool folder) -> std::string {
    const std::string letters = "/Letters to friends/";
    if (path.starts_with(letters)) return fatLetterPath(path.substr(letters.size()));
    const std::size_t second = path.find('/', 1);
    if (second == std::string::npos) return folder ? "/#" : "";
    return "/#" + path.substr(second);
  });
}

// The letters of "/Letters to friends" take seven slots each, and the
// folder's clusters of 32 slots are not next to each other: the set of
// letter 5 is cut after two of its name entries, that of letter 10 after
// its File entry, and the rest lies in a cluster nothing ties to it.
std::string exfatLetterPath(const std::string& name) {
  const int number = std::stoi(name.substr(name.size() - 6, 2));
  if (number == 5) return "/?/" + name.substr(0, 30);
  if (number == 10) return {};
  return "/?/" + name;
}

// exFAT keeps no "." or "..": a top-level folder leaves nothing once the
// root is new, and what it held is found under a parent no record names.
TEST_F(ReformattedVolumeTest, ExfatEntrySetsComeBackUnderTheFoldersThatListedThem) {
  ASSERT_NO_FATAL_FAILURE(mount("exfat-reformatted", FsKind::exfat));
  ExfatFreeSpaceInspector inspector(volume(), exploration.results(), test::noContentChecks());
  scan(inspector);
  expectFound(foundPaths(exploration, volume().rootCluster), "exfat-reformatted",
              [](const std::string& path, bool) -> std::string {
                const std::string letters = "/Letters to friends/";
                if (path.starts_with(letters)) return exfatLetterPath(path.substr(letters.size()));
                const std::size_t second = path.find('/', 1);
                return second == std::string::npos ? "" : "/?" + path.substr(second);
              });
}

}  // namespace
}  // namespace orvicel::test
