/*
 * Creates, re-creates and frees the result lists of one exploration. Each public function checks
 * that resultsWalkLock is held, then locks rawListLock before entryListLock. ListPlan tables pair
 * a list member with its growth step and id. createLists walks one table and resets
 * rebuiltFromCount, so the RebuildList is built afresh. Names are always released before any
 * buffer is replaced or freed.
 */
#include "filesystems/store/result_lists.h"

#include <mutex>
#include <span>

#include "filesystems/store/entry_names.h"

namespace orvicel {
namespace {

struct ListPlan {
  DynList ResultLists::*list;
  std::uint64_t step;
  DynListId id;
};

// Every list, with the exploration steps. mftFreeSpaceList and mftExtensionRecordList appear only
// here, not in a session.
constexpr ListPlan exploreLists[] = {
    {&ResultLists::startClusterCache, startClusterCacheStep, DynListId::startClusterCache},
    {&ResultLists::entryList, entryListStep, DynListId::entryList},
    {&ResultLists::mftFreeSpaceList, mftFreeSpaceListStep, DynListId::mftFreeSpaceList},
    {&ResultLists::mftExtensionRecordList, mftExtensionRecordListStep, DynListId::mftExtensionRecords},
    {&ResultLists::rebuildList, rebuildListStep, DynListId::rebuildList},
    {&ResultLists::rawList, rawListStep, DynListId::rawList},
};

// Only the four lists a session is read into. startClusterCache gets the smaller session step
// here.
constexpr ListPlan sessionLists[] = {
    {&ResultLists::startClusterCache, startClusterCacheSessionStep, DynListId::startClusterCache},
    {&ResultLists::entryList, entryListStep, DynListId::entryList},
    {&ResultLists::rebuildList, rebuildListStep, DynListId::rebuildList},
    {&ResultLists::rawList, rawListStep, DynListId::rawList},
};

// Clean-up order: the lists' names first, then the buffers.
constexpr DynList ResultLists::*freeOrder[] = {
    &ResultLists::startClusterCache, &ResultLists::entryList, &ResultLists::mftFreeSpaceList,
    &ResultLists::rebuildList,       &ResultLists::rawList,   &ResultLists::mftExtensionRecordList,
};

void freeNames(ResultLists& lists) {
  freeScanEntryNames(lists.entryList, lists.lostNames);
  freeScanEntryNames(lists.mftFreeSpaceList, lists.lostNames);
  freeRawEntryNames(lists.rawList, lists.rawNames);
}

int createLists(ResultLists& lists, std::span<const ListPlan> plans) {
  int created = 1;
  for (const ListPlan& plan : plans) {
    // One failed list does not stop the loop: the others still get buffers, and the result is 0.
    if (dynListInit(lists.*plan.list, plan.step, plan.id) == nullptr) created = 0;
  }
  // Whatever the EntryList held before, the RebuildList must be made anew.
  lists.rebuiltFromCount = 0;
  return created;
}

}  // namespace

int createResultLists(ResultLists& lists) {
  lists.resultsWalkLock.requireHeld();
  const std::lock_guard raw(lists.rawListLock);
  const std::lock_guard entries(lists.entryListLock);
  // Releases both stores directly, without clearing any record's name slot as freeNames does.
  lists.lostNames.release();
  lists.rawNames.release();
  return createLists(lists, exploreLists);
}

int recreateSessionLists(ResultLists& lists) {
  lists.resultsWalkLock.requireHeld();
  const std::lock_guard raw(lists.rawListLock);
  const std::lock_guard entries(lists.entryListLock);
  freeNames(lists);
  return createLists(lists, sessionLists);
}

void freeResultLists(ResultLists& lists) {
  lists.resultsWalkLock.requireHeld();
  const std::lock_guard raw(lists.rawListLock);
  const std::lock_guard entries(lists.entryListLock);
  freeNames(lists);
  // This runs after freeNames, because clearing name slots writes into these buffers.
  for (DynList ResultLists::*list : freeOrder) dynListFree(lists.*list);
  lists.rebuiltFromCount = 0;
}

}  // namespace orvicel
