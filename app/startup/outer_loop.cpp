#include "app/startup/outer_loop.h"

#include <utility>

#include "filesystems/file_system/file_system.h"

namespace orvicel {

namespace {

enum class Next {
  startWindow,
  partitionSearch,
  partitionResults,
  explore,
  repair,
};

bool searchesPartitions(PartitionSearchMode mode) {
  return mode == PartitionSearchMode::deepDetect || mode == PartitionSearchMode::fastDetect;
}

// What follows the choice of a source: its partitions are searched first
// in the two detect modes, anything else is explored at once.
Next afterChoice(OuterLoopState& state) {
  if (!searchesPartitions(state.searchMode)) return Next::explore;
  state.partitionSearchDeep = state.searchMode == PartitionSearchMode::deepDetect;
  return Next::partitionSearch;
}

bool isEmptyWholeDisk(const VolumeRecord& record) {
  return record.wholeDisk.get() != 0 && record.sectorCount.get() == 0;
}

void exploreSource(const OuterLoopSteps& steps, OuterLoopState& state) {
  // The detected partition is taken here, not cleared by the explorer when
  // it opens: a mount that fails would otherwise leave it pending and the
  // loop would try the same partition for ever.
  std::optional<VolumeRecord> detected = std::exchange(state.detectedPartition, std::nullopt);
  if (detected && !state.partitionSearchRan && !state.foundPartitionsLoaded) {
    steps.partitionSearch.forgetFoundPartitions();
  }

  // A mount forced by the user counts once: the next source of the pass
  // (a detected partition) is mounted the usual way.
  const bool alreadyMounted = std::exchange(state.sourceAlreadyMounted, false);
  const FileSystem* fileSystem = alreadyMounted ? &steps.mount.mountedFileSystem() : steps.mount.mount(state, detected);
  if (fileSystem != nullptr) {
    // A file system listed through the parent index has its table of
    // records read first, unless a session brings the records back.
    const bool readsMft =
        fileSystem->listsThroughParentIndex() && !state.sessionLoadPending && !steps.mount.structuresIgnored();
    if (!readsMft || steps.mftPass.run() == MftPassResult::explore) steps.explorer.explore(state);
  }
  steps.release.release();
}

Next afterResults(const OuterLoopSteps& steps, OuterLoopState& state) {
  if (state.sessionReloadRequested) return Next::startWindow;
  switch (steps.partitionSearch.showResults(state)) {
    case PartitionResultsChoice::searchAgain:
      return Next::partitionSearch;
    case PartitionResultsChoice::explorePartition:
      return Next::explore;
    case PartitionResultsChoice::backToStart:
      break;
  }
  return Next::startWindow;
}

// A partition the user opened from the explorer's list of found partitions
// is explored next: the choice is made, and the results are not asked
// again in between. A repair asked for there runs now that the explorer
// has let the disk go. Otherwise a search goes back to its results.
Next afterExploring(OuterLoopState& state) {
  if (state.detectedPartition) return Next::explore;
  if (state.repairRequested) return Next::repair;
  if (searchesPartitions(state.searchMode)) return Next::partitionResults;
  return Next::startWindow;
}

// One pass: from the start window back to it. False when the user left
// the program.
bool runPass(const OuterLoopSteps& steps, OuterLoopState& state) {
  state.searchMode = PartitionSearchMode::none;
  state.partitionSearchDeep = false;
  state.sourceAlreadyMounted = false;
  state.foundPartitionsLoaded = false;
  steps.startWindow.beginPass(state);
  if (steps.startWindow.run(state) == StartWindowResult::exitProgram) return false;
  if (state.selected == nullptr || isEmptyWholeDisk(*state.selected)) return true;

  Next next = afterChoice(state);
  while (next != Next::startWindow) {
    switch (next) {
      case Next::partitionSearch:
        next = steps.partitionSearch.search(state) ? Next::partitionResults : Next::startWindow;
        break;
      case Next::partitionResults:
        next = afterResults(steps, state);
        break;
      case Next::explore:
        exploreSource(steps, state);
        next = afterExploring(state);
        break;
      case Next::repair:
        state.repairRequested = false;
        steps.partitionSearch.repairExploredDisk(state);
        next = Next::partitionResults;
        break;
      case Next::startWindow:
        break;
    }
  }
  return true;
}

}  // namespace

void runOuterLoop(const OuterLoopSteps& steps, OuterLoopState& state) {
  while (runPass(steps, state)) {
  }
}

}  // namespace orvicel
