// The deep scan of an NTFS volume formatted again over an older one: the
// new MFT lists nothing of the old files, so their FILE records, found in
// the free clusters, are all that brings them back. Each must be listed
// once with its name, size and parent, and its data saved byte-exact.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/ntfs/folders/mft_pass.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"
#include "platform/utf.h"
#include "scan/deep/deep_scan.h"
#include "filesystems/ntfs/ntfs_free_space_inspector.h"
#include "scan/free_space_merge.h"
#include "scan/exploration.h"
#include "tests/scan/deep/quiet_deep_scan_events.h"
#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// A row of the fixture's list of what the scan must find (its last column,
// whether the old volume had deleted the file, changes nothing here).
struct Expected {
  std::string name;
  std::string parent;  // "." for the root
  bool folder = false;
  std::uint64_t size = 0;
  std::string sha256;
};

std::vector<Expected> expectedFinds() {
  std::ifstream in(sourcePath("tests/fixtures/reformatted-ntfs.found.tsv"));
  std::vector<Expected> rows;
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Expected row;
    std::string kind;
    std::string size;
    std::getline(fields, row.name, '\t');
    std::getline(fields, row.parent, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, row.sha256, '\t');
    row.folder = kind == "folder";
    row.size = std::stoull(size);
    rows.push_back(row);
  }
  return rows;
}

// The carving engine's place, carving nothing: the test is about records.
class NoCarving final : public RawBufferScanner {
 public:
  explicit NoCarving(std::uint32_t sectorBytes) : sectorBytes_(sectorBytes) {}
  std::uint64_t scanBuffer(std::uint64_t, std::span<const std::uint8_t> bytes) override {
    return bytes.size() / sectorBytes_;
  }
  void finishScan() override {}
  std::uint64_t itemsListed() const override { return 0; }

 private:
  std::uint32_t sectorBytes_;
};

class CountingMerges final : public MergeEvents {
 public:
  void entriesMerged() override { ++merges; }
  int merges = 0;
};

class NtfsDeepScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(disk.source.allocSectorBuffers(), BufferAllocation::allocated);
    ASSERT_TRUE(mountVolume(disk.volume, {.where = {.imagePath = toUtf16(fixtureImage("reformatted-ntfs"))}}).mounted);
    ASSERT_EQ(disk.volume.fsKind, FsKind::ntfs);
    // As the explorer does: the MFT pass lists the new volume's records first.
    resetForMftPass(exploration.control);
    MftPassEvents quiet;
    ASSERT_EQ(readMftPass(disk.volume, exploration.mftRecordResults(), quiet), MftPassEnd::completed);
  }

  DeepScanEnd scan() {
    NtfsFreeSpaceInspector inspector(disk.volume, exploration.results(),
                                     std::make_unique<ExplorationMftRecords>(exploration, &merges));
    NoCarving carver(disk.volume.bytesPerCluster / disk.volume.sectorsPerCluster);
    QuietDeepScanEvents events;
    DeepScanJob job{disk.volume, exploration.control, inspector, carver, events, {}, nullptr, 0, std::nullopt};
    return runDeepScan(job);
  }

  std::vector<ScanEntry> entries() const {
    std::vector<ScanEntry> all;
    for (std::uint64_t i = 0; i < scanEntryCount(exploration.lists.entryList); ++i)
      all.push_back(readScanEntry(exploration.lists.entryList, i));
    return all;
  }

  std::string nameOf(const ScanEntry& entry) const {
    const auto name = exploration.lists.lostNames.find(entry.name.get());
    return name ? platform::utf16ToUtf8(*name) : std::string();
  }

  ProgramWiring wiring;
  SourceWithVolume disk;
  Exploration exploration;
  CountingMerges merges;
};

TEST_F(NtfsDeepScanTest, FindsTheOldFilesOnceWithTheirNamesSizesAndParents) {
  const std::uint64_t listedBefore = scanEntryCount(exploration.lists.entryList);
  ASSERT_EQ(scan(), DeepScanEnd::finished);
  EXPECT_GT(scanEntryCount(exploration.lists.entryList), listedBefore);
  EXPECT_GE(merges.merges, 1);

  std::multimap<std::string, ScanEntry> byName;
  std::map<std::uint64_t, std::string> nameByRecord;
  for (const ScanEntry& entry : entries()) {
    byName.emplace(nameOf(entry), entry);
    nameByRecord[entry.mftRecord.get()] = nameOf(entry);
  }
  const std::vector<Expected> expected = expectedFinds();
  ASSERT_FALSE(expected.empty());
  for (const Expected& row : expected) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(byName.count(row.name), 1u) << "listed once";
    const ScanEntry& entry = byName.find(row.name)->second;
    EXPECT_EQ(isNtfsFolder(entry), row.folder);
    // Live or deleted on the old volume alike, nothing in free space is a
    // file of this one.
    EXPECT_NE(entry.status, entryStatusExisting);
    if (!row.folder) {
      EXPECT_EQ(entry.size.get(), row.size);
    }
    const std::uint64_t parent = ntfsParentRecord(entry);
    if (row.parent == ".") {
      EXPECT_EQ(parent, ntfsRootRecord);
    } else {
      EXPECT_EQ(nameByRecord[parent], row.parent);
    }
  }

  const std::uint64_t listedAfterOne = scanEntryCount(exploration.lists.entryList);
  ASSERT_EQ(scan(), DeepScanEnd::finished);
  EXPECT_EQ(scanEntryCount(exploration.lists.entryList), listedAfterOne) << "a second scan finds only duplicates";
}

TEST_F(NtfsDeepScanTest, TheOldFilesDataIsSavedByteExact) {
  ASSERT_EQ(scan(), DeepScanEnd::finished);
  std::map<std::string, ScanEntry> byName;
  for (const ScanEntry& entry : entries()) byName.emplace(nameOf(entry), entry);
  for (const Expected& row : expectedFinds()) {
    if (row.folder) continue;
    SCOPED_TRACE(row.name);
    const auto found = byName.find(row.name);
    ASSERT_NE(found, byName.end());
    ScanEntry record = found->second;
    std::vector<std::byte> memory;
    EXPECT_EQ(saveNtfsFile(disk.volume, wiring.saving(), std::nullopt, record, &memory).end,
              SaveEnd::complete);
    EXPECT_EQ(memory.size(), row.size);
    EXPECT_EQ(sha256Hex(memory), row.sha256);
  }
}

}  // namespace
}  // namespace orvicel::test
