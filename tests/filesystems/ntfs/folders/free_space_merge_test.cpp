// Merging free-space finds into the EntryList: duplicates among the finds
// and finds already listed are dropped, the rest become listable.
#include <gtest/gtest.h>

#include "filesystems/ntfs/folders/record_keys.h"
#include "filesystems/store/scan_entry_list.h"
#include "filesystems/ntfs/ntfs_free_space_inspector.h"
#include "scan/free_space_merge.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"

namespace orvicel::test {
namespace {

class MergeRecorder final : public MergeEvents {
 public:
  void entriesMerged() override { ++merges; }
  int merges = 0;
};

TEST(FreeSpaceMerge, DuplicatesAndRecordsAlreadyListedAreDropped) {
  NtfsTestLists lists;
  ScanControl& control = lists.exploration.control;
  lists.add({.record = 70, .name = u"kept.txt", .size = 10});
  control.mftEntryCount = 1;
  lists.addFreeSpaceFind({.record = 80, .name = u"twice.txt", .size = 5});
  lists.addFreeSpaceFind({.record = 70, .name = u"KEPT.TXT", .size = 10});           // as listed: dropped
  lists.addFreeSpaceFind({.record = 80, .name = u"Twice.txt", .size = 5});            // same find again
  lists.addFreeSpaceFind({.record = 80, .name = u"twice.txt", .size = 6});            // other size: kept
  lists.addFreeSpaceFind({.record = 90, .name = u"dir", .folder = true});
  lists.addFreeSpaceFind({.record = 90, .name = u"DIR", .folder = true, .changeTime = 9});  // folders: times do not count
  MergeRecorder events;
  EXPECT_EQ(mergeFreeSpaceMftEntries(lists.exploration, &events), 3u);
  EXPECT_EQ(scanEntryCount(lists.lists.entryList), 4u);
  EXPECT_EQ(scanEntryCount(lists.lists.mftFreeSpaceList), 0u);
  EXPECT_EQ(control.mftEntryCount.load(), 4u);
  EXPECT_EQ(control.lostCount.load(), 3u);
  EXPECT_EQ(events.merges, 1);
  EXPECT_EQ(lists.entry(1).mftRecord.get(), 80u) << "sorted by record number";

  EXPECT_EQ(mergeFreeSpaceMftEntries(lists.exploration, &events), 0u);
  EXPECT_EQ(events.merges, 1) << "nothing appended, nothing to refresh";
}

// A session keeps no MftFreeSpaceList, and a scan continued from it starts
// behind the runs the finds came from.
TEST(FreeSpaceMerge, TheDeepScanMergesItsFindsBeforeItParks) {
  NtfsTestLists lists;
  lists.addFreeSpaceFind({.record = 80, .name = u"found.txt", .size = 5});
  lists.exploration.control.pendingMftFinds = 1;
  MountedVolume volume;
  NtfsFreeSpaceInspector inspector(volume, lists.exploration.results(),
                                   std::make_unique<ExplorationMftRecords>(lists.exploration, nullptr));
  inspector.beforePause();
  EXPECT_EQ(scanEntryCount(lists.lists.entryList), 1u);
  EXPECT_EQ(scanEntryCount(lists.lists.mftFreeSpaceList), 0u);
  EXPECT_EQ(lists.exploration.control.pendingMftFinds.load(), 0u);
}

TEST(RecordKeys, TheFirstOfEqualNumbersIsFound) {
  const std::vector<RecordKey> keys{{0, 3}, {1, 5}, {2, 5}, {3, 5}, {4, 0x100000000ull}};
  EXPECT_EQ(findByRecordNumber(5, keys), 1u);
  EXPECT_EQ(findByRecordNumber(0x100000000ull, keys), 4u);
  EXPECT_FALSE(findByRecordNumber(4, keys));
}

}  // namespace
}  // namespace orvicel::test
