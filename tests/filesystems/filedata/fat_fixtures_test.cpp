// End to end: the FAT fixture images mounted, their files found with a
// minimal folder walk of the test's own, and every file whose data the
// truth knows recovered into a folder, read into memory and read by range,
// each compared with the truth's SHA-256.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disk/disk_source.h"
#include "disk/mount.h"
#include "filesystems/file_system/entry_to_memory.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/file_system/file_system.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/filedata/fat_listing.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/sha256.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

const ListedEntry* findListed(const std::vector<ListedEntry>& listed, const std::string& truthPath) {
  const std::u16string path = platform::utf8ToUtf16(truthPath);
  for (const ListedEntry& entry : listed) {
    if (!entry.folder && namesTruthPath(entry.path, path)) return &entry;
  }
  return nullptr;
}

class FatFixtures : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test
};

TEST_P(FatFixtures, EveryFileTheTruthKnowsIsRecoveredByteExact) {
  const std::string fixture = GetParam();
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(fixtureImage(fixture))}}).mounted);
  const std::vector<ListedEntry> listed = listMountedFatVolume();
  std::vector<TruthRow> files = truthRows(fixture);
  std::erase_if(files, [](const TruthRow& row) { return !row.hasContent(); });
  ASSERT_FALSE(files.empty());
  const ScratchFolder scratch("filedata-" + fixture);
  int number = 0;
  for (const TruthRow& truth : files) {
    SCOPED_TRACE(truth.path);
    const ListedEntry* found = findListed(listed, truth.path);
    ASSERT_NE(found, nullptr);
    ScanEntry entry = found->entry;
    EXPECT_EQ(entry.size.get(), truth.size);
    EXPECT_EQ(entry.deleted == 1, truth.deleted);

    const auto output = scratch / (std::to_string(++number) + ".bin");
    EXPECT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), RecoveryOutput{recovery, toUtf16(output)}, entry, nullptr).end, SaveEnd::complete);
    EXPECT_EQ(sha256Hex(fileBytes(output)), truth.sha256);
    auto recovered = platform::File::open(toUtf16(output), platform::FileOpenMode::readExisting);
    ASSERT_TRUE(recovered.ok());
    const auto expectedTime = fileSystemOf(testDisk().volume).entryTime(entry);
    ASSERT_TRUE(expectedTime.has_value());  // the fixtures' dates are all real ones
    EXPECT_EQ(recovered.value().times().value().lastWrite, expectedTime);

    std::vector<std::byte> memory;
    EXPECT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, wholeFile));
    EXPECT_EQ(sha256Hex(memory), truth.sha256);

    std::vector<std::byte> range(static_cast<std::size_t>(truth.size));
    EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, 0, range), truth.size);
    EXPECT_EQ(sha256Hex(range), truth.sha256);
  }
}

INSTANTIATE_TEST_SUITE_P(Images, FatFixtures, ::testing::Values("fat12", "fat16", "fat32", "fat32-around-live"),
                         [](const auto& p) {
                           std::string name(p.param);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The deleted file of this volume was laid out around two live files: what
// its first cluster starts is not the file once the live files' clusters
// are read in its middle.
TEST_F(FatFixtures, ADeletedFileAroundLiveFilesIsNotTheStraightRunFromItsStart) {
  ASSERT_TRUE(mountVolume(testDisk().volume, {.where = {.imagePath = toUtf16(fixtureImage("fat32-around-live"))}}).mounted);
  const std::string path = "/Around/wrapped around the live files.bin";
  const auto rows = truthRows("fat32-around-live");
  const auto truth = std::find_if(rows.begin(), rows.end(), [&](const TruthRow& row) { return row.path == path; });
  ASSERT_NE(truth, rows.end());
  const ListedEntry* found = findListed(listMountedFatVolume(), path);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->entry.deleted, 1);

  std::vector<std::byte> saved;
  EXPECT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), found->entry, saved, wholeFile));
  EXPECT_EQ(sha256Hex(saved), truth->sha256);
  EXPECT_NE(sha256Hex(straightRunFrom(testDisk().volume, found->entry.firstCluster.get(), truth->size)), truth->sha256);
}

}  // namespace
}  // namespace orvicel::test
