// What carving learns during one exploration, apart from the items
// themselves: how many items of each type were found (the next generated
// name's number) and which types already have their results-tree item. One
// object per engine; nothing of it is process-wide.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "carving/dispatch/signature_table.h"
#include "carving/types/catalogue.h"

namespace orvicel {

class RawExplorationState {
 public:
  // Counts one more item of `type` in the counter the type counts in and
  // returns the counter's new value: the item's number. Indexes outside the
  // catalogue count nowhere and give 0.
  std::uint32_t countItem(RawTypeIndex type);
  // The value of the counter that `type` counts in.
  std::uint32_t itemsCounted(RawTypeIndex type) const;

  bool treeItemShown(RawTypeIndex type) const;
  void markTreeItemShown(RawTypeIndex type);

  // Whether the "RAW files" item has been given children in this exploration.
  bool rawFolderHasChildren() const { return rawFolderHasChildren_; }
  void markRawFolderHasChildren() { rawFolderHasChildren_ = true; }

 private:
  std::array<std::uint32_t, rawTypeCount> counters_{};
  std::bitset<rawTypeCount> treeItems_;
  bool rawFolderHasChildren_ = false;
};

// Prepares an engine for one exploration: every counter and tree state
// starts afresh (numbering restarts at 1 for every type), and the answer is
// the signature table for the exploration's settings.
RawSignatureTable initRawScan(RawExplorationState& exploration, bool rawAnalysis);

}  // namespace orvicel
