/*
 * Checks buildRebuildList against naiveRebuild, a slow reference that keeps each entry-list record
 * whose parent is the top-level marker or names no listed first cluster, and moves the latter to
 * the top. The fixture creates the result lists and appends records while holding the walk lock,
 * which every whole-list call here needs. The tests cover random lists, skipping a build when
 * nothing changed, rebuilding after recreation, progress reports, allocation failures and builds
 * racing a scan that appends.
 */
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "filesystems/store/rebuild_list.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/filesystems/store/store_test_support.h"

namespace orvicel {
namespace {

using test::entryWith;
using Record = std::array<std::uint8_t, scanEntrySize>;

// Copies all scanEntrySize bytes, so comparisons also cover bytes that no accessor reads.
Record recordOf(const ScanEntry& entry) {
  Record record;
  std::memcpy(record.data(), &entry, record.size());
  return record;
}

std::vector<Record> recordsOf(const DynList& list) {
  std::vector<Record> records;
  // Records are read in list order, so comparing the vectors checks order as well as content.
  for (std::uint64_t i = 0; i < scanEntryCount(list); ++i) records.push_back(recordOf(readScanEntry(list, i)));
  return records;
}

// The RebuildList by its definition, the slow way.
std::vector<Record> naiveRebuild(const std::vector<Record>& entries) {
  std::vector<Record> rebuilt;
  for (const Record& record : entries) {
    ScanEntry entry = scanEntryFromBytes(record.data());
    const std::uint32_t parent = entry.parent.get();
    // A record already at the top is kept as it is; any other record is kept only if no record in
    // the list has its parent as first cluster.
    if (parent != rebuildTopLevelParent) {
      bool parentListed = false;
      // The scan includes the record itself, so a record that is its own parent (cluster 10,
      // parent 10) counts as listed and is dropped.
      for (const Record& other : entries) parentListed |= scanEntryFromBytes(other.data()).firstCluster.get() == parent;
      if (parentListed) continue;
      // Only the copy changes; entries keeps the original parent.
      entry.parent.set(rebuildTopLevelParent);
    }
    rebuilt.push_back(recordOf(entry));
  }
  return rebuilt;
}

// Logs -1 when the rebuild starts, then each reported percentage in order.
class ProgressRecorder : public RebuildProgress {
 public:
  void rebuildStarted() override { events.push_back(-1); }
  void rebuildProgress(unsigned percent) override { events.push_back(static_cast<int>(percent)); }
  std::vector<int> events;  // -1: started
};

class RebuildList : public testing::Test {
 protected:
  // Created under the walk lock, because whole-list operations record a lock violation without it.
  RebuildList() {
    const std::lock_guard walk(lists.resultsWalkLock);
    EXPECT_EQ(createResultLists(lists), 1);
  }

  // Holds the walk lock and then the entry-list lock while appending; since the walk lock is held,
  // a concurrent build cannot run until the append ends.
  void append(const ScanEntry& entry) {
    const std::lock_guard walk(lists.resultsWalkLock);
    const std::lock_guard entries(lists.entryListLock);
    // A fatal assertion here returns only from this helper, not from the calling test.
    ASSERT_NE(dynListAppendBytes(lists.entryList, &entry, sizeof entry), nullptr);
  }

  int build(RebuildProgress* progress = nullptr) {
    const std::lock_guard walk(lists.resultsWalkLock);
    return buildRebuildList(lists, progress);
  }

  ResultLists lists;
};

TEST_F(RebuildList, MatchesTheDefinitionOnRandomLists) {
  // A fixed seed keeps every round reproducible.
  std::mt19937 random(20240611);
  for (int round = 0; round < 4; ++round) {
    const std::lock_guard walk(lists.resultsWalkLock);
    // Empties the session lists, so each round starts from no records.
    ASSERT_EQ(recreateSessionLists(lists), 1);
    for (int i = 0; i < 1500; ++i) {
      const std::uint32_t cluster = random() % 600;
      const std::uint32_t roll = random() % 10;
      // Clusters lie below 600 while random parents reach 1199, so parents of 600 or more are
      // never listed; roll 0 (one in ten) puts a record at the top and roll 1 makes it its own
      // parent.
      const std::uint32_t parent = roll == 0 ? rebuildTopLevelParent : roll == 1 ? cluster : random() % 1200;
      ScanEntry entry = entryWith(cluster, parent, static_cast<std::uint32_t>(random()));
      // A random size makes records differ beyond the fields the rebuild reads, so the comparison
      // shows those bytes are copied unchanged.
      entry.size.set(random());
      ASSERT_NE(dynListAppendBytes(lists.entryList, &entry, sizeof entry), nullptr);
    }
    ASSERT_EQ(buildRebuildList(lists, nullptr), 1);
    EXPECT_EQ(recordsOf(lists.rebuildList), naiveRebuild(recordsOf(lists.entryList))) << "round " << round;
  }
}

TEST_F(RebuildList, KeepsOnlyRecordsWhoseParentIsNotListed) {
  append(entryWith(10, 10));                     // its own parent: stays out
  append(entryWith(11, 10));                     // parent is listed: stays out
  append(entryWith(12, 99, 0x00100001));         // parent unknown: shown at the top
  append(entryWith(13, rebuildTopLevelParent));  // already at the top
  ASSERT_EQ(build(), 1);
  // The kept records come out in entry-list order, and only record 12's parent is rewritten.
  EXPECT_EQ(recordsOf(lists.rebuildList),
            (std::vector{recordOf(entryWith(12, rebuildTopLevelParent, 0x00100001)),
                         recordOf(entryWith(13, rebuildTopLevelParent))}));
}

TEST_F(RebuildList, IsBuiltAgainOnlyAfterTheEntryListGrew) {
  append(entryWith(20, 77));
  ASSERT_EQ(build(), 1);
  const auto first = recordsOf(lists.rebuildList);

  ProgressRecorder unchanged;
  // Nothing was appended since the last build, so no progress event is reported, not even the
  // start.
  ASSERT_EQ(build(&unchanged), 1);
  EXPECT_TRUE(unchanged.events.empty());
  EXPECT_EQ(recordsOf(lists.rebuildList), first);

  append(entryWith(21, 88));
  ASSERT_EQ(build(), 1);
  // Parents 77 and 88 are both unlisted, so both records are kept.
  EXPECT_EQ(scanEntryCount(lists.rebuildList), 2u);
}

// After recreation the entry list holds 5 records, fewer than the 10 of the last build, so the
// build must not treat the count alone as proof the list is current.
TEST_F(RebuildList, IsBuiltAfterTheListsWereRecreatedWithFewerRecords) {
  for (std::uint32_t i = 0; i < 10; ++i) append(entryWith(100 + i, 5000));
  ASSERT_EQ(build(), 1);
  {
    const std::lock_guard walk(lists.resultsWalkLock);
    ASSERT_EQ(recreateSessionLists(lists), 1);
  }
  for (std::uint32_t i = 0; i < 5; ++i) append(entryWith(200 + i, 6000));
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(recordsOf(lists.rebuildList), naiveRebuild(recordsOf(lists.entryList)));
  EXPECT_EQ(scanEntryCount(lists.rebuildList), 5u);
}

TEST_F(RebuildList, ReportsRisingPercentagesEndingWithAHundred) {
  // Parent 9999 matches none of clusters 3 to 252, so all 250 records are kept.
  for (std::uint32_t i = 0; i < 250; ++i) append(entryWith(i + 3, 9999));
  ProgressRecorder progress;
  ASSERT_EQ(build(&progress), 1);
  ASSERT_GE(progress.events.size(), 3u);
  EXPECT_EQ(progress.events.front(), -1);
  EXPECT_EQ(progress.events[1], 0);
  EXPECT_EQ(progress.events.back(), 100);
  // 102 events: the start marker plus 0 through 100, each once.
  EXPECT_EQ(progress.events.size(), 102u) << "each percentage once";
  for (std::size_t i = 2; i < progress.events.size(); ++i) EXPECT_LT(progress.events[i - 1], progress.events[i]);
}

TEST_F(RebuildList, AFailedBuildWarnsAfterTheWalkAndIsRetried) {
  test::WarningRecorder warnings;  // its handler also checks that no list lock is held
  // Clusters 3 to 52 with parents 4 to 53: each record's parent is the next record, except cluster
  // 52, whose parent 53 is unlisted, so one record is rebuilt.
  for (std::uint32_t i = 0; i < 50; ++i) append(entryWith(i + 3, i + 4));
  {
    const test::AllocationFaults faults(test::AllocationFaults::Fail::fresh);
    const std::lock_guard walk(lists.resultsWalkLock);
    EXPECT_EQ(buildRebuildList(lists, nullptr), 0);
    // While the walk lock is held the warning is held back; it appears only after the lock is
    // released.
    EXPECT_TRUE(warnings.warnings().empty());
  }
  EXPECT_EQ(warnings.warnings(), std::vector{AllocationFailure::allocating});
  // A retry without injected failures succeeds, so the failed build left nothing behind that
  // blocks it.
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(recordsOf(lists.rebuildList), naiveRebuild(recordsOf(lists.entryList)));
}

TEST_F(RebuildList, RunsOnlyInsideAWalk) {
  test::ViolationRecorder recorder;
  append(entryWith(3, 4));
  // Called without the walk lock; the return value is ignored and only the recorded violation is
  // checked.
  buildRebuildList(lists, nullptr);
  EXPECT_EQ(recorder.violations(), (std::vector<test::ViolationRecorder::Violation>{
                                       {LockViolation::notHeld, LockRank::resultsWalk}}));
}

TEST_F(RebuildList, BuildsConsistentListsWhileAScanAppends) {
  constexpr std::uint32_t total = 1500;
  std::atomic<bool> appended{false};
  std::thread scan([&] {
    for (std::uint32_t i = 0; i < total; ++i) {
      // Parents often name a record that has not been appended yet.
      append(entryWith(i + 3, (i * 7919) % (total + 200) + 3));
      // Yielding every 64 appends lets builds fall between appends.
      if (i % 64 == 0) std::this_thread::yield();
    }
    appended = true;
  });
  std::uint64_t lastCount = 0;
  int inconsistent = 0;
  int builds = 0;
  while (!appended) {
    const std::lock_guard walk(lists.resultsWalkLock);
    if (buildRebuildList(lists, nullptr) != 1) ++inconsistent;
    // Appends also take the walk lock, so the entry list read here is the one the build just saw.
    const auto entries = recordsOf(lists.entryList);
    // Only a changed count is compared, and at most 20 times, which bounds the quadratic reference
    // check.
    if (entries.size() != lastCount && builds < 20) {
      ++builds;
      lastCount = entries.size();
      if (recordsOf(lists.rebuildList) != naiveRebuild(entries)) ++inconsistent;
    }
  }
  scan.join();
  ASSERT_EQ(build(), 1);
  EXPECT_EQ(recordsOf(lists.rebuildList), naiveRebuild(recordsOf(lists.entryList)));
  EXPECT_EQ(inconsistent, 0);
}

}  // namespace
}  // namespace orvicel
