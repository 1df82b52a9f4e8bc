#include "filesystems/store/rebuild_list.h"

#include <algorithm>
#include <mutex>

#include "core/activity_table.h"
#include "core/list_allocation_failures.h"
#include "core/store_memory.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

// The first clusters of the EntryList, sorted: a parent is looked up in
// O(log n), so the build is O(n log n) whatever the clusters are. (A hash
// table would be faster on average, but the clusters come from a damaged
// disk and could be made to collide.)
class FirstClusterIndex {
 public:
  FirstClusterIndex() = default;
  ~FirstClusterIndex() { storeRelease(clusters_); }
  FirstClusterIndex(const FirstClusterIndex&) = delete;
  FirstClusterIndex& operator=(const FirstClusterIndex&) = delete;

  bool build(const DynList& entries, std::uint64_t count) {
    clusters_ = static_cast<std::uint32_t*>(storeReallocate(nullptr, count * sizeof(std::uint32_t)));
    if (clusters_ == nullptr) {
      reportListAllocationFailure(AllocationFailure::allocating);
      return false;
    }
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) clusters_[i] = readScanEntry(entries, i).firstCluster.get();
    std::sort(clusters_, clusters_ + n);
    end_ = std::unique(clusters_, clusters_ + n);
    return true;
  }

  bool contains(std::uint32_t cluster) const { return std::binary_search(clusters_, end_, cluster); }

 private:
  std::uint32_t* clusters_ = nullptr;
  std::uint32_t* end_ = nullptr;
};

}  // namespace

int buildRebuildList(ResultLists& lists, RebuildProgress* progress) {
  const ActivityScope activity{ActivityId::buildRebuildList};
  lists.resultsWalkLock.requireHeld();
  const std::lock_guard entries(lists.entryListLock);

  const std::uint64_t count = scanEntryCount(lists.entryList);
  if (count == 0 || count <= lists.rebuiltFromCount) return 1;

  FirstClusterIndex index;
  if (!index.build(lists.entryList, count)) return 0;

  // Counted as built only once it is complete, so a failed build is retried.
  lists.rebuiltFromCount = 0;
  lists.rebuildList.length = 0;
  if (progress != nullptr) progress->rebuildStarted();
  std::uint64_t shown = 101;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t percent = i * 100 / count;
    if (progress != nullptr && percent != shown) {
      progress->rebuildProgress(static_cast<unsigned>(percent));
      shown = percent;
    }
    ScanEntry entry = readScanEntry(lists.entryList, i);
    if (entry.parent.get() != rebuildTopLevelParent) {
      if (index.contains(entry.parent.get())) continue;
      entry.parent.set(rebuildTopLevelParent);
    }
    if (dynListAppendBytes(lists.rebuildList, &entry, scanEntrySize) == nullptr) return 0;
  }
  if (progress != nullptr) progress->rebuildProgress(100);
  lists.rebuiltFromCount = count;
  return 1;
}

}  // namespace orvicel
