/*
 * Tests the lifecycle of ResultLists: createResultLists allocates every list empty, with one step
 * of capacity and its id; recreateSessionLists remakes the session lists and frees the names their
 * records held; freeResultLists releases all buffers and names. Each whole-list call needs the
 * walk lock and records a violation otherwise. An allocation failure makes the call return 0, and
 * its warning is delivered only after the walk lock is released.
 */
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/filesystems/store/store_test_support.h"

namespace orvicel {
namespace {

using test::entryWith;

// Pairs a member pointer into ResultLists with the step and id expected for that list, so one
// helper can check any subset of lists.
struct ListShape {
  DynList ResultLists::*list;
  std::uint64_t step;
  DynListId id;
};

// A fresh list has a buffer, zero length and a capacity of exactly one step.
void expectShapes(const ResultLists& lists, const std::vector<ListShape>& shapes) {
  for (const ListShape& shape : shapes) {
    const DynList& list = lists.*shape.list;
    // The list id is streamed so a failure names the list it concerns.
    EXPECT_NE(list.data, nullptr) << static_cast<int>(shape.id);
    EXPECT_EQ(list.length, 0u) << static_cast<int>(shape.id);
    EXPECT_EQ(list.step, shape.step) << static_cast<int>(shape.id);
    EXPECT_EQ(list.capacity, shape.step) << static_cast<int>(shape.id);
    EXPECT_EQ(list.id, shape.id);
  }
}

// Stores a name in the given store and puts its handle in the record's name field; cluster and
// parent 5 are arbitrary.
void appendNamed(DynList& list, NameStore& names, std::uint32_t cluster) {
  const ScanEntry entry = entryWith(cluster, 5, names.add(u"name"));
  ASSERT_NE(dynListAppendBytes(list, &entry, sizeof entry), nullptr);
}

TEST(ResultLists, ExplorationCreatesEveryListWithItsStepAndId) {
  ResultLists lists;
  const std::lock_guard walk(lists.resultsWalkLock);
  ASSERT_EQ(createResultLists(lists), 1);
  // Creation sets the start-cluster cache to 4 MiB, larger than the 1 MiB it gets on recreation.
  expectShapes(lists, {
                          {&ResultLists::startClusterCache, 4 * mebibytes, DynListId::startClusterCache},
                          {&ResultLists::entryList, 16 * mebibytes, DynListId::entryList},
                          {&ResultLists::mftFreeSpaceList, 16 * mebibytes, DynListId::mftFreeSpaceList},
                          {&ResultLists::rebuildList, 256 * kibibytes, DynListId::rebuildList},
                          {&ResultLists::rawList, 16 * mebibytes, DynListId::rawList},
                          {&ResultLists::mftExtensionRecordList, 2 * mebibytes, DynListId::mftExtensionRecords},
                      });
}

TEST(ResultLists, SessionLoadRecreatesItsListsAndDropsTheirNames) {
  ResultLists lists;
  const std::lock_guard walk(lists.resultsWalkLock);
  ASSERT_EQ(createResultLists(lists), 1);
  appendNamed(lists.entryList, lists.lostNames, 10);
  appendNamed(lists.mftFreeSpaceList, lists.lostNames, 11);
  appendNamed(lists.rawList, lists.rawNames, 12);
  const std::uint32_t entryName = readScanEntry(lists.entryList, 0).name.get();
  const std::uint32_t rawName = readScanEntry(lists.rawList, 0).name.get();

  // Recreation remakes the start-cluster cache, entry, rebuild and raw lists; the free-space list
  // is only checked for its record's name.
  ASSERT_EQ(recreateSessionLists(lists), 1);

  expectShapes(lists, {
                          {&ResultLists::startClusterCache, 1 * mebibytes, DynListId::startClusterCache},
                          {&ResultLists::entryList, 16 * mebibytes, DynListId::entryList},
                          {&ResultLists::rebuildList, 256 * kibibytes, DynListId::rebuildList},
                          {&ResultLists::rawList, 16 * mebibytes, DynListId::rawList},
                      });
  // Names from the entry list and the raw list are gone from their stores after recreation.
  EXPECT_EQ(lists.lostNames.find(entryName), std::nullopt);
  EXPECT_EQ(lists.rawNames.find(rawName), std::nullopt);
  EXPECT_EQ(readScanEntry(lists.mftFreeSpaceList, 0).name.get(), noName) << "no record keeps a freed name";
}

TEST(ResultLists, CleanUpFreesEveryBufferAndName) {
  ResultLists lists;
  const std::lock_guard walk(lists.resultsWalkLock);
  ASSERT_EQ(createResultLists(lists), 1);
  appendNamed(lists.entryList, lists.lostNames, 10);
  const std::uint32_t name = readScanEntry(lists.entryList, 0).name.get();

  freeResultLists(lists);

  // All six lists end with no buffer, zero length and zero capacity.
  for (DynList* list : {&lists.startClusterCache, &lists.entryList, &lists.mftFreeSpaceList, &lists.rebuildList,
                        &lists.rawList, &lists.mftExtensionRecordList}) {
    EXPECT_EQ(list->data, nullptr);
    EXPECT_EQ(list->length, 0u);
    EXPECT_EQ(list->capacity, 0u);
  }
  EXPECT_EQ(lists.lostNames.find(name), std::nullopt);
}

TEST(ResultLists, WholeListOperationsRunOnlyInsideAWalk) {
  test::ViolationRecorder recorder;
  ResultLists lists;
  createResultLists(lists);
  freeResultLists(lists);
  const test::ViolationRecorder::Violation notHeld{LockViolation::notHeld, LockRank::resultsWalk};
  // Both create and free ran without the walk lock, giving one notHeld violation each.
  EXPECT_EQ(recorder.violations(), (std::vector{notHeld, notHeld}));
}

TEST(ResultLists, AFailedCreationIsReportedAfterTheWalk) {
  test::WarningRecorder warnings;
  ResultLists lists;
  {
    const std::lock_guard walk(lists.resultsWalkLock);
    // Allocations above 8 MiB fail: the 4 MiB start-cluster cache is created, then the 16 MiB
    // entry list fails.
    const test::AllocationFaults faults(test::AllocationFaults::Fail::aboveLimit, 8 * mebibytes);
    EXPECT_EQ(createResultLists(lists), 0);
    EXPECT_TRUE(warnings.warnings().empty());
  }
  EXPECT_EQ(lists.entryList.data, nullptr);
  // A list created before the failure stays allocated.
  EXPECT_NE(lists.startClusterCache.data, nullptr);
  EXPECT_EQ(warnings.warnings(), std::vector{AllocationFailure::allocating});
}

}  // namespace
}  // namespace orvicel
