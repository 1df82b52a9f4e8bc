// The start-cluster validation on a small FAT32 volume in memory with
// 512-byte clusters and more than 131,072 of them, so that a deleted entry
// whose high word was cleared has two other high words to choose from.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "carving/start_cluster/start_cluster_validation.h"
#include "core/allocation_map.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

constexpr std::uint32_t low = 300;
constexpr std::uint32_t atHigh0 = low;
constexpr std::uint32_t atHigh1 = 0x10000 + low;
constexpr std::uint32_t atHigh2 = 0x20000 + low;
constexpr std::uint32_t fileSize = 700;  // two clusters; 188 bytes in the second

// What a candidate start holds: the start of a JPEG or not, and after the
// file's end in its second cluster zeros, or other data.
struct Candidate {
  bool jpegStart = false;
  bool cleanEnd = false;
  bool inUse = false;
  bool unreadable = false;
};

struct HighWordCase {
  const char* label;
  Candidate high1;
  Candidate high2;
  std::uint32_t expectedCluster;
  std::uint8_t expectedKind;
  bool expectedEndVerified;
};

class StartClusterValidationTest : public ::testing::Test {
 protected:
  StartClusterValidationTest() : volume_(1, 0x20000 + 1000) {
    volume_.volume().fsKind = FsKind::fat32;
    test::bindFileSystemOfKind(volume_.volume());
    const std::lock_guard walk(lists_.resultsWalkLock);
    createResultLists(lists_);
  }
  ~StartClusterValidationTest() override {
    const std::lock_guard walk(lists_.resultsWalkLock);
    freeResultLists(lists_);
  }

  void place(std::uint32_t cluster, const Candidate& c) {
    std::vector<std::byte> first(512, std::byte{0x41});
    std::vector<std::byte> second(512, std::byte{0x42});
    if (c.jpegStart) std::memcpy(first.data(), "\xFF\xD8\xFF\xE0", 4);
    second[186] = std::byte{0xFF};
    second[187] = std::byte{0xD9};
    if (c.cleanEnd) std::fill(second.begin() + fileSize - 512, second.end(), std::byte{0});
    volume_.writeCluster(cluster, first);
    volume_.writeCluster(cluster + 1, second);
    if (c.inUse) volume_.setFat(cluster, 0x0FFFFFFF);
    if (c.unreadable) volume_.disk().badSectors.insert(TestVolume::heapSector + cluster - 2);
  }

  ScanEntry deletedEntry(std::uint32_t cluster, std::uint32_t size, std::uint32_t slot = 64) {
    ScanEntry entry;
    entry.deleted = 1;
    entry.firstCluster.set(cluster);
    entry.size.set(size);
    entry.folderId.set(5);
    entry.slotOffset.set(slot);
    return entry;
  }

  std::vector<std::byte> work_ = std::vector<std::byte>(4 * 1056);
  TestVolume volume_;
  ResultLists lists_;
  StartClusterValidation validation_{lists_};
};

class HighWordSearch : public StartClusterValidationTest, public ::testing::WithParamInterface<HighWordCase> {};

TEST_P(HighWordSearch, TakesTheFirstFreeStartItsCheckerAndItsEndConfirm) {
  const HighWordCase& c = GetParam();
  place(atHigh1, c.high1);
  place(atHigh2, c.high2);
  ScanEntry entry = deletedEntry(atHigh0, fileSize);
  validation_.reconstructFat32FileStart(volume_.volume(), entry, work_, u"photo.jpg");
  EXPECT_EQ(entry.firstCluster.get(), c.expectedCluster);
  EXPECT_EQ(entry.kind, c.expectedKind);
  EXPECT_EQ(entry.endVerified != 0, c.expectedEndVerified);
}

constexpr Candidate jpegBadEnd{.jpegStart = true};
constexpr Candidate jpegGoodEnd{.jpegStart = true, .cleanEnd = true};

INSTANTIATE_TEST_SUITE_P(
    Cases, HighWordSearch,
    ::testing::Values(
        HighWordCase{"both_plausible_the_first_wins", jpegGoodEnd, jpegGoodEnd, atHigh1, entryKindNormal, true},
        HighWordCase{"start_at_1_end_only_at_2", jpegBadEnd, jpegGoodEnd, atHigh2, entryKindNormal, true},
        // A moved start must pass the start test again: a clean end alone
        // does not take the entry away from the start its checker accepted.
        HighWordCase{"end_at_2_without_its_start", jpegBadEnd, Candidate{.cleanEnd = true}, atHigh1, entryKindNormal, true},
        HighWordCase{"end_at_2_in_use", jpegBadEnd, Candidate{.jpegStart = true, .cleanEnd = true, .inUse = true}, atHigh1,
                     entryKindNormal, true},
        HighWordCase{"first_unreadable", Candidate{.jpegStart = true, .cleanEnd = true, .unreadable = true}, jpegGoodEnd,
                     atHigh2, entryKindNormal, true},
        HighWordCase{"no_start_anywhere", Candidate{}, Candidate{.cleanEnd = true}, atHigh0, entryKindOverwritten, false}),
    [](const auto& p) { return std::string(p.param.label); });

// A file of whole sectors has no slack to test: its end stands where the
// next cluster is in use or begins something known, or, for the page-layout
// documents, as it is.
TEST_F(StartClusterValidationTest, AWholeSectorFileEndsWhereTheNextClusterIsTakenOrAsItIsForInDesign) {
  constexpr std::uint32_t size = 1024;  // two clusters
  struct Case {
    const char16_t* name;
    std::string_view start;
    std::uint32_t expected;
  };
  for (const Case& c : {Case{u"photo.jpg", "\xFF\xD8\xFF\xE0", atHigh2},
                        Case{u"layout.indd", "\x06\x06\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D", atHigh1}}) {
    for (const std::uint32_t at : {atHigh1, atHigh2}) {
      std::vector<std::byte> first(512, std::byte{0x41});
      std::memcpy(first.data(), c.start.data(), c.start.size());
      volume_.writeCluster(at, first);
      volume_.writeCluster(at + 1, std::vector<std::byte>(512, std::byte{0x42}));
      volume_.writeCluster(at + 2, std::vector<std::byte>(512, std::byte{0x43}));  // free, nothing known
    }
    volume_.markUsed(atHigh2 + 2);
    ScanEntry entry = deletedEntry(atHigh0, size, c.expected == atHigh1 ? 128 : 160);
    validation_.reconstructFat32FileStart(volume_.volume(), entry, work_, c.name);
    EXPECT_EQ(entry.firstCluster.get(), c.expected);
    EXPECT_EQ(entry.kind, entryKindNormal);
  }
}

TEST_F(StartClusterValidationTest, ASecondListingTakesTheCachedResultWithoutReading) {
  place(atHigh1, jpegGoodEnd);
  ScanEntry first = deletedEntry(atHigh0, fileSize);
  validation_.reconstructFat32FileStart(volume_.volume(), first, work_, u"photo.jpg");
  ASSERT_EQ(first.firstCluster.get(), atHigh1);
  EXPECT_EQ(lists_.startClusterCache.length, startClusterRecordBytes);

  const int readsBefore = volume_.disk().reads.load();
  ScanEntry again = deletedEntry(atHigh0, fileSize);
  validation_.reconstructFat32FileStart(volume_.volume(), again, work_, u"photo.jpg");
  EXPECT_EQ(volume_.disk().reads.load(), readsBefore);
  EXPECT_EQ(again.firstCluster.get(), atHigh1);
  EXPECT_EQ(again.kind, entryKindNormal);
  // The end its checker confirmed still counts: the status stays whole.
  EXPECT_EQ(again.endVerified, 1);
  EXPECT_EQ(lists_.startClusterCache.length, startClusterRecordBytes);

  // Another place in the folder is validated on its own.
  ScanEntry other = deletedEntry(atHigh0, fileSize, 96);
  validation_.reconstructFat32FileStart(volume_.volume(), other, work_, u"photo.jpg");
  EXPECT_EQ(lists_.startClusterCache.length, 2 * startClusterRecordBytes);
}

TEST_F(StartClusterValidationTest, ARecreatedCacheListForgetsItsRecords) {
  place(atHigh1, jpegGoodEnd);
  ScanEntry entry = deletedEntry(atHigh0, fileSize);
  validation_.reconstructFat32FileStart(volume_.volume(), entry, work_, u"photo.jpg");
  {
    const std::lock_guard walk(lists_.resultsWalkLock);
    recreateSessionLists(lists_);
  }
  place(atHigh1, Candidate{});
  ScanEntry again = deletedEntry(atHigh0, fileSize);
  validation_.reconstructFat32FileStart(volume_.volume(), again, work_, u"photo.jpg");
  EXPECT_EQ(again.firstCluster.get(), atHigh0);
  EXPECT_EQ(again.kind, entryKindOverwritten);
}

TEST_F(StartClusterValidationTest, WithoutCheckerZerosAfterTheEndMakeTheFileWhole) {
  place(atHigh0, Candidate{.cleanEnd = true});
  ScanEntry entry = deletedEntry(atHigh0, fileSize);
  validation_.reconstructFat32FileStart(volume_.volume(), entry, work_, u"notes.bin");
  EXPECT_EQ(entry.kind, entryKindNormal);
  EXPECT_EQ(entry.firstCluster.get(), atHigh0);

  // Free clusters of zeros at the other high words end anything: a moved
  // start without checker must at least begin with data.
  place(atHigh0 + 10, Candidate{});
  ScanEntry other = deletedEntry(atHigh0 + 10, fileSize, 96);
  validation_.reconstructFat32FileStart(volume_.volume(), other, work_, u"notes.bin");
  EXPECT_EQ(other.kind, entryKindLikelyOverwritten);
  EXPECT_EQ(other.firstCluster.get(), atHigh0 + 10);
}

TEST_F(StartClusterValidationTest, ADeletedFolderIsFoundByItsOwnDotEntries) {
  std::vector<std::byte> folder(512, std::byte{0});
  std::memcpy(folder.data(), ".          \x10", 12);
  std::memcpy(folder.data() + 32, "..         \x10", 12);
  folder[26] = std::byte{low & 0xFF};
  folder[27] = std::byte{low >> 8};
  volume_.writeCluster(atHigh2, folder);
  // A folder start naming another low word is someone else's.
  folder[26] = std::byte{0x01};
  volume_.writeCluster(atHigh1, folder);

  ScanEntry entry = deletedEntry(atHigh0, 0);
  entry.attribute = 0x10;
  validation_.reconstructFat32DirStart(volume_.volume(), entry, work_);
  EXPECT_EQ(entry.firstCluster.get(), atHigh2);
  EXPECT_EQ(entry.kind, entryKindRebuiltFolder);
  EXPECT_EQ(allocMapGet(volume_.volume().allocationMap, atHigh2), clusterFileStart);
}

TEST(StartClusterValidationSmallVolume, OnlyHighWordZeroIsTriedBelow65536Clusters) {
  TestVolume volume;  // 200 clusters
  volume.volume().fsKind = FsKind::fat32;
  test::bindFileSystemOfKind(volume.volume());
  ResultLists lists;
  {
    const std::lock_guard walk(lists.resultsWalkLock);
    createResultLists(lists);
  }
  StartClusterValidation validation(lists);
  std::vector<std::byte> work(4 * 1056);
  ScanEntry entry;
  entry.deleted = 1;
  entry.firstCluster.set(50);
  entry.size.set(700);
  validation.reconstructFat32FileStart(volume.volume(), entry, work, u"photo.jpg");
  EXPECT_EQ(entry.firstCluster.get(), 50u);
  EXPECT_EQ(entry.kind, entryKindOverwritten);
  const std::lock_guard walk(lists.resultsWalkLock);
  freeResultLists(lists);
}

}  // namespace
}  // namespace orvicel::test
