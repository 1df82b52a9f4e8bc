// The exFAT fixture image read end to end: every folder walked from the
// root with the reader's own pieces (load, parse) and compared with what
// the fixture script wrote; and files read back along their clusters, in one
// piece and FAT-chained, and compared by SHA-256.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "filesystems/exfat/exfat_chain.h"
#include "filesystems/exfat/exfat_entry_set.h"
#include "filesystems/exfat/exfat_folder_read.h"
#include "filesystems/exfat/exfat_volume_checks.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "filesystems/file_system/file_system.h"
#include "tests/filesystems/exfat/exfat_truth.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

// What the walk found of one entry set.
struct ParsedSet {
  ScanEntry entry;
  bool folder = false;
};

constexpr int maxParsedDepth = 16;

// Lists a folder and every folder below it, live or deleted.
void walkParsedSets(const ExfatFolderLocation& location, const std::string& path, int depth, std::map<std::string, ParsedSet>& found) {
  // ASSERT_LT returns from this void function on failure, so sixteen levels of folders end the
  // walk; a folder chain that loops back on itself fails here instead of recursing without end.
  ASSERT_LT(depth, maxParsedDepth) << path;
  ExfatEntrySetContext context;
  context.volume = &testDisk().volume;
  context.checks = &noContentChecks();
  // Each call builds its own context and work buffer, so a recursive call for a subfolder never
  // disturbs the parent's parsing state.
  context.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(testDisk().volume));
  ExfatFolderData data;
  ASSERT_EQ(exfatLoadDirectory(testDisk().volume, location, context.workBuffer.bytes(), data), ReadOutcome::read) << path;
  // The context points into data, which must stay alive until the parse loop below ends.
  context.folder = data.bytes();
  // slot is a byte offset into the loaded folder, moved on by each set's bytesTaken.
  std::uint32_t slot = 0;
  for (;;) {
    ScanEntry entry;
    const ExfatSetResult result = exfatParseEntrySet(slot, entry, exfatModeFullChecks, context);
    // Only endOfFolder ends the walk; any outcome other than parsed fails the assertion and
    // returns.
    if (result.outcome == ExfatSetOutcome::endOfFolder) break;
    ASSERT_EQ(result.outcome, ExfatSetOutcome::parsed) << path << " at " << slot;
    slot += result.bytesTaken;
    // The name comes from the context after the parse, and paths start from "" so a root child
    // reads "/Around" and a file below it "/Around/wrapped around the live files.bin", matching
    // the truth keys.
    const std::string child = path + "/" + platform::utf16ToUtf8(context.name());
    const bool folder = (entry.attribute & attributeFolder) != 0;
    // Keyed by path, so a second set with the same name in one folder overwrites the first.
    found[child] = {entry, folder};
    if (folder) {
      // The set's own no-FAT-chain flag decides how the subfolder's clusters are followed; its
      // length comes from the entry's size.
      const ExfatAllocation allocation =
          exfatNoFatChain(entry) ? ExfatAllocation::contiguous : ExfatAllocation::fatChain;
      walkParsedSets({entry.firstCluster.get(), allocation, entry.size.get()}, child, depth + 1, found);
    }
  }
}

// A file's bytes along its clusters, as a saver reads them.
std::vector<std::byte> readFile(const ScanEntry& entry) {
  const MountedVolume& volume = testDisk().volume;
  // Like the folder walk, the file's flag chooses between the next cluster in line and the FAT's
  // next cluster.
  const ExfatAllocation allocation = exfatNoFatChain(entry) ? ExfatAllocation::contiguous : ExfatAllocation::fatChain;
  std::vector<std::byte> bytes;
  std::vector<std::byte> cluster(volume.bytesPerCluster);
  std::uint64_t left = entry.size.get();
  // One cluster per step until the size is used up; a zero-size file skips the loop and returns an
  // empty vector.
  for (std::uint32_t at = entry.firstCluster.get(); left > 0;) {
    // Hitting the chain end before the size is used up, or a failed read, yields an empty vector,
    // whose hash then fails to match the truth.
    if (at == exfatChainEnd || exfatReadFileClusters(testDisk().volume, at, cluster, 1, left) != ReadOutcome::read) return {};
    // Only the file's bytes are kept from the last cluster: with 1024-byte clusters and a
    // 2500-byte file the steps take 1024, 1024 and 452.
    const std::uint64_t take = std::min<std::uint64_t>(left, volume.bytesPerCluster);
    bytes.insert(bytes.end(), cluster.begin(), cluster.begin() + static_cast<std::ptrdiff_t>(take));
    left -= take;
    at = exfatNextCluster(volume, at, allocation);
  }
  return bytes;
}

// A fixture image mounted as the test's volume.
class MountedExfatImage : public ::testing::Test {
 protected:
  explicit MountedExfatImage(const char* image) : image_(image) {}
  void SetUp() override {
    // Resetting before the mount keeps state from an earlier test out of this one.
    resetDiskState();
    ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(fixtureImage(image_))}}).mounted);
  }
  void TearDown() override { resetDiskState(); }

  std::map<std::string, ParsedSet> walkAll() {
    std::map<std::string, ParsedSet> found;
    // The root is opened by its cluster alone, without an allocation or length.
    walkParsedSets({testDisk().volume.rootCluster}, "", 0, found);
    return found;
  }

  RecordingEvents events;
  // Members are built in declaration order, so events exists before scopedEvents is given it.
  ScopedEvents scopedEvents{events};

 private:
  const char* image_;
};

class ExfatFixtureTest : public MountedExfatImage {
 protected:
  ExfatFixtureTest() : MountedExfatImage("exfat") {}
};

// A deleted file laid out around two live files, its FAT entries cleared.
class ExfatAroundLiveFixture : public MountedExfatImage {
 protected:
  ExfatAroundLiveFixture() : MountedExfatImage("exfat-around-live") {}
  TestSaving saving;
};

TEST_F(ExfatAroundLiveFixture, TheDeletedFileIsReadAroundTheLiveOnesNotStraightOn) {
  const std::string path = "/Around/wrapped around the live files.bin";
  const TruthRow truth = loadTruth("exfat-around-live").at(path);
  // The walk is the only way the test obtains the deleted entry, so the reader's own parse feeds
  // the save below.
  ScanEntry entry = walkAll().at(path).entry;
  ASSERT_EQ(entry.deleted, 1);

  std::vector<std::byte> saved;
  EXPECT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), std::nullopt, entry, &saved).end,
            SaveEnd::complete);
  EXPECT_EQ(sha256Hex(saved), truth.sha256);
  std::vector<std::byte> range(static_cast<std::size_t>(truth.size));
  // readRange must return the whole file's size and the same bytes as save.
  EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, 0, range), truth.size);
  EXPECT_EQ(sha256Hex(range), truth.sha256);
  // A straight read from the first cluster must differ, showing the fixture really needs the path
  // around the live files.
  EXPECT_NE(sha256Hex(straightRunFrom(testDisk().volume, entry.firstCluster.get(), truth.size)), truth.sha256);
}

TEST_F(ExfatFixtureTest, EveryFolderListsWhatTheFixtureScriptWrote) {
  std::map<std::string, ListedFact> listed;
  for (const auto& [path, item] : walkAll()) {
    listed[path] = {item.folder, item.entry.deleted != 0, item.entry.size.get()};
  }
  expectListedAsTruth(loadTruth("exfat"), listed);
}

TEST_F(ExfatFixtureTest, FilesReadBackByteExactAlongTheirClusters) {
  const auto truth = loadTruth("exfat");
  const auto found = walkAll();
  int contiguous = 0;
  int chained = 0;
  for (const auto& [path, row] : truth) {
    // Folders and rows recorded with "-" instead of a hash are not read back.
    if (row.folder || row.sha256 == "-") continue;
    const ScanEntry& entry = found.at(path).entry;
    EXPECT_EQ(sha256Hex(readFile(entry)), row.sha256) << path;
    (exfatNoFatChain(entry) ? contiguous : chained) += entry.size.get() > 0 ? 1 : 0;
  }
  // Only non-empty files are counted, so both branches of readFile must have run on real data.
  EXPECT_GT(contiguous, 0);
  EXPECT_GT(chained, 0) << "the fragmented files follow the FAT";
}

TEST_F(ExfatFixtureTest, LiveFilesAreInUseAndDeletedOnesStillFree) {
  for (const auto& [path, item] : walkAll()) {
    // Empty files have no clusters to judge, so they are skipped.
    if (item.folder || item.entry.size.get() == 0) continue;
    if (item.entry.deleted == 0) {
      EXPECT_EQ(item.entry.allocated, 1) << path;
      EXPECT_EQ(item.entry.status, entryStatusFullyFree) << path;
    } else if (item.entry.size.get() >= testDisk().volume.bytesPerCluster) {
      EXPECT_EQ(item.entry.status, 100) << path << ": nothing was written after the delete";
    } else {
      EXPECT_EQ(item.entry.status, entryStatusNotComputable) << path;
    }
  }
}

TEST_F(ExfatFixtureTest, TheRootCarriesTheLabel) {
  const MountedVolume& volume = testDisk().volume;
  EXPECT_TRUE(isExfatRootDirectory(testDisk().volume, volume.rootCluster));
  // The cluster after the root must not pass the root check.
  EXPECT_FALSE(isExfatRootDirectory(testDisk().volume, volume.rootCluster + 1));
  ExfatFolderData root;
  std::vector<std::byte> work(volume.bytesPerCluster);
  ASSERT_EQ(exfatLoadDirectory(testDisk().volume, {volume.rootCluster}, work, root), ReadOutcome::read);
  EXPECT_EQ(exfatReadVolumeLabel(root.bytes()), u"ORVICEL EXF");
}

}  // namespace
}  // namespace orvicel::test
