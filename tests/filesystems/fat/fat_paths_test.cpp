// Folder paths on the FAT16 fixture and on a synthetic volume whose ".."
// records loop: building the path of a listed folder, resolving a typed
// path, and finding a folder's own record in its parent.
#include "filesystems/fat/fat_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_folder_entry.h"
#include "filesystems/store/virtual_folder.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/filesystems/fat/fat_volume_walk.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

// Each test gets a freshly mounted FAT16 fixture and one listing of all its entries, so helpers
// can turn a path into a record or cluster without walking the volume again.
class FatPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears state left by an earlier test before mounting; if the mount fails, the ASSERT stops
    // the test before its body runs against a half-set volume.
    resetDiskState();
    ASSERT_TRUE(mountFixture("fat16"));
    listed = walkMountedVolume(noContentChecks());
  }
  void TearDown() override { resetDiskState(); }

  // Finds the entry by exact path. A missing path is reported with its name as a non-fatal
  // failure, and 0 is returned so the caller's own expectation still runs.
  std::uint32_t clusterOf(std::string_view path) const {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return e.path == path; });
    EXPECT_NE(found, listed.end()) << path;
    return found == listed.end() ? 0 : found->record.firstCluster.get();
  }
  // Unlike clusterOf this reports nothing: a missing path quietly gives a default ScanEntry.
  ScanEntry recordOf(std::string_view path) const {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const WalkedEntry& e) { return e.path == path; });
    return found == listed.end() ? ScanEntry{} : found->record;
  }

  std::vector<WalkedEntry> listed;
};

TEST_F(FatPathsTest, BuildsThePathAndChainOfAListedFolder) {
  const std::string quarter = "/Documents/Reports/2019/Quarter 3 \xE2\x80\x94 final";
  const FatFolderPath built =
      fatBuildFolderPath(testDisk().volume, noContentChecks(), recordOf(quarter), platform::utf8ToUtf16("Quarter 3 \xE2\x80\x94 final"), u"F:\\");
  EXPECT_EQ(platform::utf16ToUtf8(built.path), "F:\\Documents\\Reports\\2019\\Quarter 3 \xE2\x80\x94 final\\");
  EXPECT_EQ(built.chain, (std::vector<std::uint32_t>{1, clusterOf("/Documents"), clusterOf("/Documents/Reports"),
                                                     clusterOf("/Documents/Reports/2019"), clusterOf(quarter)}));
}

// The lowercase drive letter and the wrongly cased names still match. The result uses the names as
// stored, and its chain of 4 is the root plus three folders.
TEST_F(FatPathsTest, ResolvesATypedPathIgnoringCase) {
  const FatResolvedPath resolved = fatResolvePath(testDisk().volume, noContentChecks(), u"F:\\", u"f:\\DOCUMENTS\\reports\\2019");
  EXPECT_EQ(resolved.folder, clusterOf("/Documents/Reports/2019"));
  EXPECT_EQ(resolved.path, u"F:\\Documents\\Reports\\2019\\");
  EXPECT_EQ(resolved.chain.size(), 4u);
}

// Reports does exist under Documents, so this shows the walk stops at Nowhere and never skips it
// to match a later name.
TEST_F(FatPathsTest, CutsThePathAtTheFirstMissingFolder) {
  const FatResolvedPath resolved = fatResolvePath(testDisk().volume, noContentChecks(), u"F:\\", u"F:\\Documents\\Nowhere\\Reports");
  EXPECT_EQ(resolved.folder, clusterOf("/Documents"));
  EXPECT_EQ(resolved.path, u"F:\\Documents\\");
}

// A foreign drive with a folder gives fatPathRootMismatch, and a bare foreign drive gives
// fatPathUnusable. A bare F: with no backslash still resolves to 1, the root.
TEST_F(FatPathsTest, OtherVolumesAreRefused) {
  EXPECT_EQ(fatResolvePath(testDisk().volume, noContentChecks(), u"F:\\", u"G:\\Documents").folder, fatPathRootMismatch);
  EXPECT_EQ(fatResolvePath(testDisk().volume, noContentChecks(), u"F:\\", u"G:").folder, fatPathUnusable);
  EXPECT_EQ(fatResolvePath(testDisk().volume, noContentChecks(), u"F:\\", u"F:").folder, 1);
}

// The record is matched by its first cluster. The optional name is then compared ignoring case, so
// REPORTS matches and Other gives no result.
TEST_F(FatPathsTest, FindsAFoldersRecordInItsParent) {
  const std::uint32_t reports = clusterOf("/Documents/Reports");
  const auto found = fatFindFolderEntry(testDisk().volume, noContentChecks(), reports);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->name, u"Reports");
  EXPECT_EQ(found->record.firstCluster.get(), reports);
  EXPECT_TRUE(fatFindFolderEntry(testDisk().volume, noContentChecks(), reports, u"REPORTS").has_value());
  EXPECT_FALSE(fatFindFolderEntry(testDisk().volume, noContentChecks(), reports, u"Other").has_value());
}

// Folder A at 100 names 101 as its parent, and B at 101 names 100, so following ".." never reaches
// the root. The path then falls back to the Lost files virtual folder, whose id opens the chain.
TEST(FatPathLoopTest, DotDotRecordsThatLoopGiveALostFilesPath) {
  resetDiskState();
  SyntheticFat16 volume(20000);
  FolderBytes a;
  // Names are 11 stored bytes padded with spaces, and 0x10 is the folder attribute.
  a.add(shortSlot(".          ", 0x10, 100, 0))
      .add(shortSlot("..         ", 0x10, 101, 0))
      .add(shortSlot("B          ", 0x10, 101, 0));
  FolderBytes b;
  b.add(shortSlot(".          ", 0x10, 101, 0))
      .add(shortSlot("..         ", 0x10, 100, 0))
      .add(shortSlot("A          ", 0x10, 100, 0));
  volume.writeCluster(100, a.bytes());
  volume.writeCluster(101, b.bytes());
  // Each folder is a single cluster whose FAT entry is the end mark.
  volume.chain(100, 1);
  volume.chain(101, 1);
  ASSERT_TRUE(volume.mount());
  // The record is built by hand because the loop leaves the folder out of any normal listing.
  ScanEntry folder;
  folder.firstCluster.set(100);
  folder.attribute = 0x10;
  const FatFolderPath built = fatBuildFolderPath(testDisk().volume, noContentChecks(), folder, u"A", u"F:\\");
  EXPECT_EQ(built.path, u"F:\\Lost files\\A\\");
  EXPECT_EQ(built.chain, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(VirtualFolderId::lostFiles), 100}));
  // Resets again so the synthetic fake disk does not outlive this test.
  resetDiskState();
}

}  // namespace
}  // namespace orvicel::test
