#include "app/explorer/deep_scan_switch.h"

namespace orvicel {

DeepScanStep DeepScanSwitch::press(const DeepScanStartFacts& facts) {
  if (!started_ && !facts.sessionLoadPending) {
    started_ = true;
    if (facts.resumeFinished) {
      end();
      return DeepScanStep::endAtOnce;
    }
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
  if (autoStartTaken_ || sessionLoadPending) return false;
  autoStartTaken_ = true;
  return true;
}

void DeepScanSwitch::end() {
  ended_ = true;
  unpaused_ = false;
}

std::uint64_t chosenScanStartSector(const OuterLoopState& loop) {
  const bool wholeDisk = loop.selected != nullptr && loop.selected->wholeDisk.get() != 0;
  return wholeDisk && loop.searchMode == PartitionSearchMode::rawScan ? loop.searchStartSector : 0;
}

}  // namespace orvicel
