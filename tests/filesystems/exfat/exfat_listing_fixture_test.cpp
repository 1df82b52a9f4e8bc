// The exFAT fixture images end to end through the program's own entry
// points: every folder listed from the root with find-first / find-next,
// compared with what the fixture script wrote; every folder's path built
// back from its record; and every file whose content the truth knows
// recovered into a file, into memory and by range, compared by SHA-256.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/exfat/exfat_paths.h"
#include "filesystems/file_system/entry_to_memory.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/exfat/exfat_truth.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// The depth bound for walkListing: the root is walked at depth 0, so the walk fails once it
// reaches 16 levels below it. A folder record that leads back to one of its ancestors therefore
// ends in a failed assertion instead of recursing without end.
constexpr int maxListedDepth = 16;

// One item the walk listed, stored in `found` under its slash path. dotDotParent is filled in only
// when that folder's own listing is walked.
struct ListedExfatEntry {
  ScanEntry record;
  std::u16string name;
  bool folder = false;
  std::uint32_t dotDotParent = 0;  // folders: the first cluster of their ".." record
};

// Lists a folder and every folder below it, live or deleted.
void walkListing(const ExfatFolderRef& folder, const std::string& path, int depth, std::map<std::string, ListedExfatEntry>& found) {
  // In a void function, ASSERT_* returns from this call only. The caller's walk of the sibling
  // folders carries on.
  ASSERT_LT(depth, maxListedDepth) << path;
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  // find-first fills `record` with the folder's first entry. `index` is then handed on to each
  // find-next.
  auto handle = exfatFindFirst(testDisk().volume, noContentChecks(), nullptr, folder, record, exfatModeFullChecks, index, size, arrayBytes, noDisplayFilter, {});
  ASSERT_NE(handle, nullptr) << path;
  // The root is walked with an empty path and is not checked for a dot record. Every other
  // folder's listing must open with one, and its first cluster is kept as the folder's parent.
  // `found[path]` already exists here, because the parent inserts each child before it recurses.
  if (!path.empty()) {
    ASSERT_EQ(record.kind, entryKindDotRecord) << path;
    found[path].dotDotParent = record.firstCluster.get();
  }
  std::vector<ListedExfatEntry> folders;
  do {
    // `continue` in a do-while jumps to the condition, so find-next still runs after a dot record.
    if (record.kind == entryKindDotRecord) continue;
    const std::u16string name(handle->currentLongName());
    const bool isFolder = (record.attribute & attributeFolder) != 0;
    // Keys are the parent's path plus "/" plus the UTF-8 name, so the root's children become
    // "/name". This is the form the truth files use.
    found[path + "/" + platform::utf16ToUtf8(name)] = {record, name, isFolder, 0};
    // Subfolders are collected and walked only after exfatCloseDir. No recursion runs while this
    // folder's find handle is open.
    if (isFolder) folders.push_back({record, name, true, 0});
  } while (exfatFindNext(*handle, record, exfatModeFullChecks, index) == FindNext::found);
  exfatCloseDir(std::move(handle));
  for (const ListedExfatEntry& child : folders) {
    walkListing(exfatFolderOf(child.record), path + "/" + platform::utf16ToUtf8(child.name), depth + 1, found);
  }
}

// The parameter is a fixture image name. SetUp mounts that image and walks the whole tree into
// `found` before every test.
class ExfatListingFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    resetDiskState();
    ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(fixtureImage(GetParam()))}}).mounted);
    walkListing(exfatFolderById(testDisk().volume.rootCluster), "", 0, found);
  }
  void TearDown() override {
    resetDiskState();
  }

  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test
  std::map<std::string, ListedExfatEntry> found;
};

TEST_P(ExfatListingFixture, EveryFolderListsWhatTheFixtureScriptWrote) {
  std::map<std::string, ListedFact> listed;
  // Folders get a size here too, but expectListedAsTruth compares sizes only for files.
  for (const auto& [path, item] : found) listed[path] = {item.folder, item.record.deleted != 0, item.record.size.get()};
  expectListedAsTruth(loadTruth(GetParam()), listed);
}

TEST_P(ExfatListingFixture, EachFolderLeadsUpToTheFolderThatListedIt) {
  for (const auto& [path, item] : found) {
    if (!item.folder) continue;
    // For "/a/b", rfind gives 2, so the parent is "/a". For "/a" it gives 0, and the empty result
    // stands for the root cluster.
    const std::string parentPath = path.substr(0, path.rfind('/'));
    const std::uint32_t parent =
        parentPath.empty() ? testDisk().volume.rootCluster : found.at(parentPath).record.firstCluster.get();
    EXPECT_EQ(item.dotDotParent, parent) << path;
    // The folder's ".." record and its record's parent field must both name the cluster of the
    // folder that listed it.
    EXPECT_EQ(item.record.parent.get(), parent) << path;
  }
}

TEST_P(ExfatListingFixture, EveryFolderPathIsBuiltBackFromItsRecord) {
  for (const auto& [path, item] : found) {
    if (!item.folder) continue;
    // For example, "/Documents/Reports" becomes "X:\Documents\Reports\" once the slashes are
    // turned into backslashes.
    std::u16string expected = u"X:" + platform::utf8ToUtf16(path) + u"/";
    std::replace(expected.begin(), expected.end(), u'/', u'\\');
    const FolderPath built = exfatBuildFolderPath(testDisk().volume, noContentChecks(), item.record, item.name, u"X:\\");
    EXPECT_EQ(built.path, expected) << path;
    ASSERT_FALSE(built.chain.empty());
    EXPECT_EQ(built.chain.front(), testDisk().volume.rootCluster) << path;
    EXPECT_EQ(built.chain.back(), item.record.firstCluster.get()) << path;
    // The chain holds one cluster per level. "/Documents/Reports" has two slashes, so the chain is
    // root, Documents, Reports: three clusters.
    EXPECT_EQ(built.chain.size(), static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1) << path;
  }
}

TEST_P(ExfatListingFixture, EveryKnownFileIsRecoveredByteExact) {
  const ScratchFolder scratch("exfat-recovery-" + GetParam());
  int number = 0;
  int contiguous = 0;
  for (const auto& [path, row] : loadTruth(GetParam())) {
    // Truth rows whose sha256 is "-" have no known content, and they are skipped along with
    // folders.
    if (row.folder || row.sha256 == "-") continue;
    SCOPED_TRACE(path);
    ScanEntry entry = found.at(path).record;
    // Counts the no-FAT-chain files longer than one cluster. The final check needs at least one of
    // them, so the contiguous read path is always exercised.
    contiguous += exfatNoFatChain(entry) && entry.size.get() > testDisk().volume.bytesPerCluster ? 1 : 0;

    // Outputs are named by a running number (1.bin, 2.bin, …) in the truth's path order.
    const auto output = scratch / (std::to_string(++number) + ".bin");
    EXPECT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), RecoveryOutput{recovery, toUtf16(output)}, entry, nullptr).end, SaveEnd::complete);
    EXPECT_EQ(sha256Hex(fileBytes(output)), row.sha256);
    // `entry` is a copy of the listed record, so whatever the save leaves in it never reaches
    // `found`.
    EXPECT_EQ(entry.endVerified, 0) << "no chain is broken on the fixture";

    std::vector<std::byte> memory;
    EXPECT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, wholeFile));
    EXPECT_EQ(sha256Hex(memory), row.sha256);

    // The buffer is sized to the truth's byte count. A read from offset 0 must return exactly that
    // many bytes.
    std::vector<std::byte> range(static_cast<std::size_t>(row.size));
    EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, 0, range), row.size);
    EXPECT_EQ(sha256Hex(range), row.sha256);
  }
  EXPECT_GT(contiguous, 0) << "files kept in one piece were among them";
}

// Test names may hold only letters, digits and underscores, so "exfat-c…" is named "exfat_c…".
INSTANTIATE_TEST_SUITE_P(Images, ExfatListingFixture, ::testing::ValuesIn(exfatFixtures()),
                         [](const ::testing::TestParamInfo<std::string>& image) {
                           std::string name = image.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace orvicel::test
