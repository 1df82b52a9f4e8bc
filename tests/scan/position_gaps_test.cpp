// The position log's statistic: which distance between MFT data starts and
// carved items is most frequent, and which records take part.
#include "scan/position_gaps.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string_view>

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// expected holds the winning distance and its repeats beyond the first, so three fives give {5, 2}
// and one pair gives {40, 1}.
struct GapCase {
  const char* name;
  std::vector<std::uint64_t> gaps;
  MostFrequentGap expected;
};

// Traced: {3, 7, 7, 7, 3} has 7 three times and 3 twice, so 7 wins with 2 repeats; when no value
// appears twice, both fields are 0.
TEST(MostFrequentGap, CountsRepeatsOfTheMostFrequentDistanceTheSmallestOnATie) {
  const GapCase cases[] = {
      {"NoGaps", {}, {0, 0}},
      {"NoneTwice", {5, 9, 12}, {0, 0}},
      {"ThreeFivesAndThreeNines", {9, 5, 9, 5, 9, 5}, {5, 2}},
      {"TheMoreFrequentLarger", {3, 7, 7, 7, 3}, {7, 2}},
      {"OnePair", {40, 8, 40}, {40, 1}},
      // Distances beyond 32 bits stay apart from their low halves.
      {"Wide", {(std::uint64_t{1} << 32) + 5, 5, (std::uint64_t{1} << 32) + 5}, {(std::uint64_t{1} << 32) + 5, 1}},
  };
  for (const GapCase& c : cases) {
    // mostFrequentGap takes a mutable vector, so each case passes its own copy.
    std::vector<std::uint64_t> gaps = c.gaps;
    EXPECT_EQ(mostFrequentGap(gaps), c.expected) << c.name;
  }
}

class PositionGaps : public testing::Test {
 protected:
  PositionGaps() {
    // The results walk lock is held while the lists are created and freed; createResultLists
    // returns 1 on success.
    const std::lock_guard walk(lists_.resultsWalkLock);
    EXPECT_EQ(createResultLists(lists_), 1);
  }
  ~PositionGaps() override {
    const std::lock_guard walk(lists_.resultsWalkLock);
    freeResultLists(lists_);
  }

  // Appends a file record to entryList, with its name in lostNames and its first cluster as the
  // start of its data.
  void addFile(std::u16string_view name, std::uint64_t firstCluster, std::uint32_t attributes = 0,
               std::uint8_t resident = 0) {
    ScanEntry entry;
    entry.name.set(lists_.lostNames.add(name));
    setNtfsAttributes(entry, attributes);
    setNtfsFirstLcn(entry, firstCluster);
    entry.resident = resident;
    dynListAppendBytes(lists_.entryList, &entry, scanEntrySize);
  }
  // Appends a carved item to rawList at an absolute sector, with the given type index.
  void addCarved(std::uint64_t sector, std::uint16_t type = 1) {
    ScanEntry entry;
    entry.sector.set(sector);
    entry.typeIndex.set(type);
    dynListAppendBytes(lists_.rawList, &entry, scanEntrySize);
  }

  ResultLists lists_;
};

TEST_F(PositionGaps, ComparesEachFileWithEachCarvedItemInSectorsOfTheVolume) {
  addFile(u"photo.jpg", 100);
  addFile(u"song.mp3", 300);
  addCarved(1000);
  addCarved(2800);
  // Gaps are absolute distances, taken from the last file and the last item first: 2800 - 2400 =
  // 400, then |1000 - 2400| = 1400, then the file at 800 against 2800 and against 1000.
  std::vector<std::uint64_t> gaps = positionGaps(lists_, {.clusterBase = 0, .sectorsPerCluster = 8});
  // 100 and 300 clusters of 8 sectors start at sectors 800 and 2400.
  EXPECT_EQ(gaps, (std::vector<std::uint64_t>{400, 1400, 2000, 200})) << "the last file and item first";

  // With base 64 and 2 sectors per cluster the files start at 64 + 200 = 264 and 64 + 600 = 664,
  // so 2800 - 664 = 2136.
  gaps = positionGaps(lists_, {.clusterBase = 64, .sectorsPerCluster = 2});
  EXPECT_EQ(gaps, (std::vector<std::uint64_t>{2136, 336, 2536, 736}))
      << "the volume's own cluster size and start, not a fixed eight sectors";
}

// Only kept.doc at sector 40 and the type-1 item at sector 45 remain: 45 - 40 = 5.
TEST_F(PositionGaps, LeavesOutFoldersResidentDataSystemFilesAndKodakRawItems) {
  addFile(u"folder", 10, ntfsAttributeFolder);
  addFile(u"small.txt", 20, 0, 1);
  addFile(u"$LogFile", 30);
  addFile(u"kept.doc", 40);
  addCarved(41, 137);
  addCarved(45);
  EXPECT_EQ(positionGaps(lists_, {.clusterBase = 0, .sectorsPerCluster = 1}), (std::vector<std::uint64_t>{5}));
}

TEST_F(PositionGaps, TakesAtMostItsShareOfFilesAndOfItemsPerFile) {
  for (std::size_t i = 0; i < gapEntriesCompared + 5; ++i) addFile(u"f", 0);
  for (std::size_t i = 0; i < gapsPerEntry + 7; ++i) addCarved(i);
  const std::vector<std::uint64_t> gaps = positionGaps(lists_, {.clusterBase = 0, .sectorsPerCluster = 1});
  EXPECT_EQ(gaps.size(), gapEntriesCompared * gapsPerEntry);
  // Every file starts at sector 0, so the first gap is the last carved sector, gapsPerEntry + 6.
  EXPECT_EQ(gaps.front(), gapsPerEntry + 6) << "the last item first";
}

TEST_F(PositionGaps, AFirstClusterBeyondTheSectorsTakesNoPart) {
  // Half of UINT64_MAX clusters times 8 sectors does not fit in 64 bits; only "fine", at sector 8,
  // pairs with the item at 3.
  addFile(u"broken", UINT64_MAX / 2);
  addFile(u"fine", 1);
  addCarved(3);
  EXPECT_EQ(positionGaps(lists_, {.clusterBase = 0, .sectorsPerCluster = 8}), (std::vector<std::uint64_t>{5}));
}

}  // namespace
}  // namespace orvicel
