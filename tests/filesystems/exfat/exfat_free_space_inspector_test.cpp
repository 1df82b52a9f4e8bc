// The deep scan's exFAT inspector over a small in-memory volume whose
// allocation bitmap was cleared as a re-format leaves it: the entry sets
// left in free space, folder data listed as a folder, and each find added
// once, empty files told apart by more than their (absent) start cluster.
#include "filesystems/exfat/exfat_free_space_inspector.h"
#include "tests/support/no_content_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/filesystems/free_space/found_lists.h"
#include "tests/filesystems/free_space/free_run_reading.h"

namespace orvicel::test {
namespace {

std::vector<std::u16string> namesOf(FoundLists& found) {
  std::vector<std::u16string> names;
  const DynList& list = found.lists.entryList;
  for (std::uint64_t i = 0; i < scanEntryCount(list); ++i) {
    const ScanEntry record = readScanEntry(list, i);
    names.emplace_back(found.lists.lostNames.find(record.name.get()).value_or(u""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ExfatInspectorTest : public ::testing::Test {
 protected:
  void inspect(ExfatFreeSpaceInspector& inspector, std::uint32_t first, std::uint32_t count) {
    inspectClusters(inspector, disk.volume(), first, count);
  }

  TestVolume disk;
  FoundLists found;
};

// A folder's data at cluster 40 after a re-format: a file with clusters,
// two empty files, and a deleted file; cluster 41 starts with nothing the
// folder test knows but holds one more set further in.
void writeReformattedFolder(TestVolume& disk) {
  FolderBytes folder;
  folder.set({.name = u"annual report.pdf", .firstCluster = 50, .size = 5000})
      .set({.name = u"empty-a.txt", .firstCluster = 0, .size = 0, .lastAccessed = 0x58000000})
      .set({.name = u"empty-b.txt", .firstCluster = 0, .size = 0, .lastAccessed = 0x58000000})
      .set({.name = u"gone.bin", .deleted = true, .firstCluster = 60, .size = 100});
  disk.writeCluster(40, folder.bytes());

  FolderBytes stray;
  for (int i = 0; i < 4; ++i) stray.slot(0x00);
  stray.set({.name = u"stray notes.txt", .firstCluster = 70, .size = 300});
  disk.writeCluster(41, stray.bytes());
}

TEST_F(ExfatInspectorTest, EntrySetsInFreeSpaceAreFoundOnce) {
  writeReformattedFolder(disk);
  ExfatFreeSpaceInspector inspector(disk.volume(), found.results(), test::noContentChecks());
  inspect(inspector, 30, 20);

  const std::vector<std::u16string> expected{u"annual report.pdf", u"empty-a.txt", u"empty-b.txt", u"gone.bin",
                                             u"stray notes.txt"};
  EXPECT_EQ(namesOf(found), expected);
  EXPECT_EQ(found.lostCount.load(), expected.size());
  EXPECT_NE(allocMapGet(disk.volume().allocationMap, 40) & clusterUsed, 0);

  // Met again (a second pass, a continued session's new inspector): nothing new.
  inspect(inspector, 30, 20);
  ExfatFreeSpaceInspector again(disk.volume(), found.results(), test::noContentChecks());
  inspect(again, 40, 2);
  EXPECT_EQ(namesOf(found), expected);
}

TEST_F(ExfatInspectorTest, AStraySetWithoutItsNameIsListedAsNoName) {
  FolderBytes stray;
  for (int i = 0; i < 4; ++i) stray.slot(0x00);
  // The stream entry gives the name no length; its name entry is blank.
  stray.set({.name = u"", .firstCluster = 70, .size = 300, .secondaryCount = 2}).slot(0xC1);
  disk.writeCluster(41, stray.bytes());
  ExfatFreeSpaceInspector inspector(disk.volume(), found.results(), test::noContentChecks());
  inspect(inspector, 41, 1);
  EXPECT_EQ(namesOf(found), (std::vector<std::u16string>{u"NO NAME"}));
}

// A stray set has no folder to vouch for it: it is kept only with a name,
// a size and a first cluster that exFAT could have written.
TEST(ExfatRemnantTest, AStraySetIsKeptOnlyWithANameSizeAndClusterExfatWrites) {
  constexpr std::uint64_t volumeBytes = (TestVolume::lastCluster - 1) * TestVolume::clusterBytes;
  struct Case {
    const char* what;
    SetSpec set;
    bool kept;
  };
  const Case cases[] = {
      {"a real remnant", {.name = u"stray notes.txt", .firstCluster = 70, .size = 300}, true},
      {"control units in the name", {.name = u"\x03\x10\x7f\x1a\x01", .firstCluster = 70, .size = 300}, false},
      {"a character exFAT keeps out of names", {.name = u"a|b.txt", .firstCluster = 70, .size = 300}, false},
      {"as much as the volume holds", {.name = u"whole.bin", .firstCluster = 2, .size = volumeBytes}, true},
      {"more than the volume holds", {.name = u"huge.bin", .firstCluster = 70, .size = 1'650'000'000}, false},
      {"data without a first cluster", {.name = u"nowhere.txt", .firstCluster = 0, .size = 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestVolume volume;
    FoundLists scanned;
    FolderBytes stray;
    for (int i = 0; i < 4; ++i) stray.slot(0x00);
    stray.set(c.set);
    volume.writeCluster(41, stray.bytes());
    ExfatFreeSpaceInspector inspector(volume.volume(), scanned.results(), test::noContentChecks());
    inspectClusters(inspector, volume.volume(), 41, 1);
    EXPECT_EQ(namesOf(scanned).size(), c.kept ? 1u : 0u);
  }
}

TEST_F(ExfatInspectorTest, FreeClustersByTheBitmap) {
  disk.markUsed(10);
  ExfatFreeSpaceInspector inspector(disk.volume(), found.results(), test::noContentChecks());
  struct Case {
    const char* what;
    std::uint64_t cluster;
    bool free;
  };
  const Case cases[] = {
      {"cluster 0 never", 0, false}, {"cluster 1 never", 1, false},  {"a clear bit", 2, true},
      {"a set bit", 10, false},      {"the last cluster", TestVolume::lastCluster, true},
  };
  for (const Case& c : cases) EXPECT_EQ(inspector.isFree(c.cluster), c.free) << c.what;

  currentDriveSettings(disk.volume()).damaged = 1;
  EXPECT_TRUE(inspector.isFree(10)) << "a damaged volume's bitmap is not trusted";
}

TEST_F(ExfatInspectorTest, RunsFillTheClusterWorkBuffer) {
  ExfatFreeSpaceInspector inspector(disk.volume(), found.results(), test::noContentChecks());
  EXPECT_EQ(inspector.largestRun(), 1024u);  // 1 MiB of 1 KiB clusters
  EXPECT_EQ(inspector.extraSectors(), 0u);
}

}  // namespace
}  // namespace orvicel::test
