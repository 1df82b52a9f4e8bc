// The MFT pass on NTFS volumes made by mkntfs and ntfs-3g, then every
// folder listed recursively from the root: what is listed where must be
// what the truth file holds, and each folder's path must lead back to it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "disk/mounted_volume.h"
#include "tests/support/test_disk.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/ntfs/folders/ntfs_paths.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/utf.h"
#include "tests/disk/truth_facts.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// Built paths begin with this root text; the resolve check shows a lower-case x: still matches it,
// while Y: does not.
constexpr std::u16string_view rootText = u"X:\\";

// What the listing showed at one path, for comparison with the truth row.
struct Listed {
  std::uint64_t size = 0;
  bool folder = false;
  bool existing = false;
};

class EndRecorder final : public MftPassEvents {
 public:
  void progress(unsigned perMille) override { lastProgress = perMille; }
  void passEnded(MftPassEnd end) override { ended = end; }
  unsigned lastProgress = 0;
  // Starts as aborted, so a pass that never reports its end fails the completed check.
  MftPassEnd ended = MftPassEnd::aborted;
};

// Truth paths use forward slashes and UTF-8, so built paths are converted before comparing.
std::string slashes(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return platform::utf16ToUtf8(text);
}

// Walks the folder tree depth first and records each child under its slash path. The depth limit
// stops a parent loop from recursing without end.
void listTree(NtfsFolderIndex& folders, const ScanEntry& folder, const std::string& path, int depth, std::map<std::string, Listed>& found) {
  ASSERT_LT(depth, 32) << path;
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  auto handle = ntfsFindFirst(folders, folder, record, index, count, noDisplayFilter, {}, false);
  // No handle means nothing to list in this folder.
  if (!handle) return;
  std::vector<std::pair<ScanEntry, std::string>> subfolders;
  do {
    // In a do-while, continue still runs ntfsFindNext in the condition, so skipped records do not
    // stop the walk.
    if (record.kind == entryKindDotRecord) continue;
    const std::string name = platform::utf16ToUtf8(handle->currentName);
    // $-named entries at the root are the NTFS metafiles, which the truth file does not hold.
    if (depth == 0 && name.starts_with("$")) continue;
    const bool isFolder = (ntfsAttributes(record) & ntfsAttributeFolder) != 0;
    const std::string child = path + "/" + name;
    EXPECT_FALSE(found.count(child)) << child << " listed twice";
    found[child] = {record.size.get(), isFolder, record.status == entryStatusExisting};
    if (isFolder) subfolders.emplace_back(record, child);
  } while (ntfsFindNext(*handle, record, index) == FindNext::found);
  // Subfolders are gathered and this handle is closed before recursing, so at most one find handle
  // is open at a time.
  ntfsCloseDir(std::move(handle));
  for (const auto& [sub, subPath] : subfolders) {
    // Each subfolder's path built from its record must equal the path the walk reached it by, and
    // its chain must begin at the root.
    const NtfsFolderPath built = ntfsBuildEntryPath(folders, sub, rootText);
    EXPECT_EQ(slashes(built.path), "X:" + subPath + "/");
    EXPECT_EQ(built.chain.front(), ntfsRootFolderRef);
    listTree(folders, sub, subPath, depth + 1, found);
  }
}

struct Volume {
  const char* fixture;
  // The empty string means the whole image is one volume.
  const char* part;  // truth prefix and partition-list index, or ""
};

class MftPassFixtureTest : public ::testing::TestWithParam<Volume> {
 protected:
  // Closes the image, so the next parameter mounts its own volume.
  void TearDown() override { testDisk().source.closeSource(); }

  static bool mountVolumeOf(const Volume& v) {
    std::uint64_t base = 0;
    std::uint64_t sectors = noSector;
    // With a part given, the partition row whose index gives that p-name sets the start and
    // length; if none matches, the whole image is mounted.
    if (*v.part != '\0') {
      for (const PartitionRow& row : partitionRows(v.fixture)) {
        if ("p" + std::to_string(row.index) == v.part) {
          base = row.startSector;
          sectors = row.sectorCount;
        }
      }
    }
    return mountVolume(testDisk().volume, {.where = {.startSector = base, .sectorCount = sectors, .imagePath = toUtf16(fixtureImage(v.fixture))}, .showErrors = true}).mounted;
  }

};

TEST_P(MftPassFixtureTest, EveryFolderListsWhatTheTruthHolds) {
  const Volume v = GetParam();
  ASSERT_TRUE(mountVolumeOf(v));
  NtfsTestLists lists;
  ScanControl& control = lists.exploration.control;
  resetForMftPass(control);
  EndRecorder events;
  EXPECT_EQ(readMftPass(testDisk().volume, lists.exploration.mftRecordResults(), events), MftPassEnd::completed);
  EXPECT_EQ(events.ended, MftPassEnd::completed);
  // Progress is reported in thousandths and must end at 1000 on a completed pass.
  EXPECT_EQ(events.lastProgress, 1000u);
  EXPECT_GT(control.mftEntryCount.load(), 10u);

  ScanEntry root;
  root.mftRecord.set(ntfsRootRecord);
  std::map<std::string, Listed> found;
  listTree(lists.folders, root, "", 0, found);

  // Rows of a partition's volume carry a prefix such as p2:.
  const std::string prefix = *v.part == '\0' ? std::string() : std::string(v.part) + ":";
  std::map<std::string, bool> inTruth;
  for (const TruthRow& row : truthRows(v.fixture, prefix)) {
    inTruth[row.path] = true;
    const auto listed = found.find(row.path);
    if (!row.folder && row.size == 0) continue;  // an empty file has no data to recover: no entry
    ASSERT_NE(listed, found.end()) << row.path;
    EXPECT_EQ(listed->second.folder, row.folder) << row.path;
    if (!row.folder) {
      EXPECT_EQ(listed->second.size, row.size) << row.path;
    }
    EXPECT_EQ(listed->second.existing, !row.deleted) << row.path;
  }
  // The reverse check: anything listed that the truth lacks is an error too.
  for (const auto& [path, entry] : found) EXPECT_TRUE(inTruth.count(path)) << path << " is not in the truth";

  // A typed path leads back to the folder; a missing part cuts it.
  const auto resolved = ntfsResolvePath(lists.folders, rootText, u"x:\\Documents\\Reports\\NoSuchFolder");
  // Resolving stops at the last folder that exists, so the missing NoSuchFolder is cut and Reports
  // is returned.
  ASSERT_TRUE(resolved);
  EXPECT_EQ(slashes(resolved->path), "X:/Documents/Reports/");
  EXPECT_EQ(resolved->chain.size(), 2u);
  EXPECT_FALSE(ntfsResolvePath(lists.folders, u"Y:\\", u"X:\\Documents"));
}

INSTANTIATE_TEST_SUITE_P(Images, MftPassFixtureTest,
                         ::testing::Values(Volume{"ntfs", ""}, Volume{"gpt-disk", "p2"}),
                         [](const ::testing::TestParamInfo<Volume>& volume) {
                           // Test names must be plain identifiers, so each image gets a fixed
                           // name.
                           return *volume.param.part ? std::string("GptDiskP2") : std::string("NtfsVolume");
                         });

}  // namespace
}  // namespace orvicel::test
