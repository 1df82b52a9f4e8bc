/*
 * Keeps one exploration's counters and tree flags, indexed by catalogue position. Counting goes
 * through a type's countsIn row, so several types can share one numbering.
 */
#include "carving/exploration/raw_exploration_state.h"

namespace orvicel {

std::uint32_t RawExplorationState::countItem(RawTypeIndex type) {
  const RawFileType* record = findRawType(type);
  if (record == nullptr) return 0;
  // Counters start at 0 and are pre-incremented, so the first item of a counter is numbered 1.
  return ++counters_[record->countsIn];
}

std::uint32_t RawExplorationState::itemsCounted(RawTypeIndex type) const {
  const RawFileType* record = findRawType(type);
  return record == nullptr ? 0 : counters_[record->countsIn];
}

// An index at or past rawTypeCount reads as not shown instead of reaching past the bitset.
bool RawExplorationState::treeItemShown(RawTypeIndex type) const { return type < rawTypeCount && treeItems_[type]; }

void RawExplorationState::markTreeItemShown(RawTypeIndex type) {
  if (type < rawTypeCount) treeItems_[type] = true;
}

RawSignatureTable initRawScan(RawExplorationState& exploration, bool rawAnalysis) {
  exploration = RawExplorationState{};
  return RawSignatureTable(rawAnalysis);
}

}  // namespace orvicel
