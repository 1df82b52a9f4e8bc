/*
 * Keeps the deep scan's started, unpaused, ended and auto-start flags and turns each command into
 * a step for the window to carry out. The first press outside a session load starts the scan, and
 * later presses toggle pause until end() sets ended. The free functions read OuterLoopState to
 * pick a new scan's start sector, its backward start and whether it reports partitions it meets.
 */
#include "app/explorer/deep_scan_switch.h"

namespace orvicel {

DeepScanStep DeepScanSwitch::press(const DeepScanStartFacts& facts) {
  if (!started_ && !facts.sessionLoadPending) {
    started_ = true;
    if (facts.resumeFinished) {
      end();
      return DeepScanStep::endAtOnce;
    }
    // The recorded state lets the next press pause a running scan or resume a paused one.
    unpaused_ = !facts.resumePaused;
    return unpaused_ ? DeepScanStep::startRunning : DeepScanStep::startPaused;
  }
  if (ended_) return DeepScanStep::none;
  unpaused_ = !unpaused_;
  return unpaused_ ? DeepScanStep::resume : DeepScanStep::pause;
}

DeepScanStep DeepScanSwitch::autoStart(const DeepScanStartFacts& facts) {
  return started_ ? DeepScanStep::none : press(facts);
}

bool DeepScanSwitch::takeAutoStart(bool sessionLoadPending) {
  // Once taken, it stays taken for this object, so the scan starts by itself at most once.
  if (autoStartTaken_ || sessionLoadPending) return false;
  autoStartTaken_ = true;
  return true;
}

void DeepScanSwitch::end() {
  ended_ = true;
  unpaused_ = false;
}

namespace {

bool wholeDiskScanned(const OuterLoopState& loop, PartitionSearchMode mode) {
  // A whole disk counts only with a selected entry, a nonzero wholeDisk flag and the given search
  // mode.
  return loop.selected != nullptr && loop.selected->wholeDisk.get() != 0 && loop.searchMode == mode;
}

}  // namespace

std::uint64_t chosenScanStartSector(const OuterLoopState& loop) {
  return wholeDiskScanned(loop, PartitionSearchMode::rawScan) ? loop.searchStartSector : 0;
}

bool scanTellsPartitionsMet(const OuterLoopState& loop) {
  return !wholeDiskScanned(loop, PartitionSearchMode::rawScan) &&
         !wholeDiskScanned(loop, PartitionSearchMode::rawScanFromStart);
}

std::optional<ReverseScanStart> chosenReverseScan(const OuterLoopState& loop) {
  if (!wholeDiskScanned(loop, PartitionSearchMode::rawScanFromStart)) return std::nullopt;
  return ReverseScanStart{.fromSector = loop.searchStartSector};
}

}  // namespace orvicel
